// The studio's request handler as the page's requests reach it: each input
// picks one of the pane's real pages (its first byte) and is the body of a
// request (the rest), checked field by field as the handler checks it before
// anything is written or asked of the device. A change that passes is a
// change of a row the page shows, in words `defaults write` takes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "Boot.h"
#include "Changes.h"
#include "FuzzDevice.h"
#include "PaneProcess.h"
#include "Requests.h"

namespace {

using nlohmann::json;

std::vector<json> pages;

// The pane's answers to the questions, as the studio gets them.
std::vector<json> askThePane(const std::vector<json>& questions) {
    int asked[2];
    if (pipe(asked) != 0) std::abort();
    std::string text;
    for (const json& q : questions) text += q.dump() + "\n";
    if (write(asked[1], text.data(), text.size()) != ssize_t(text.size())) std::abort();
    close(asked[1]);
    std::string answersFile = (fuzzing::fuzzRoot() / "pane-answers").string();
    int answers = open(answersFile.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (answers < 0 || studio::answerPaneQuestions(asked[0], answers) != 0) std::abort();
    close(asked[0]);
    close(answers);
    std::vector<json> out;
    std::ifstream in(answersFile);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line, nullptr, false));
    return out;
}

// The root page and every page a link on it or on its pages opens.
void readThePages() {
    std::vector<json> paths{json::array()};
    for (size_t level = 0; level < 3 && !paths.empty(); ++level) {
        std::vector<json> questions;
        for (const json& path : paths) questions.push_back({{"path", path}});
        std::vector<json> answered = askThePane(questions);
        std::vector<json> next;
        for (size_t i = 0; i < answered.size(); ++i) {
            if (!answered[i].contains("groups")) continue;
            pages.push_back(answered[i]);
            for (const json& group : answered[i]["groups"])
                for (const json& row : group["rows"])
                    if (row.contains("opens")) {
                        json deeper = paths[i];
                        deeper.push_back(row["label"]);
                        next.push_back(deeper);
                    }
        }
        paths = next;
    }
    if (pages.empty()) std::abort();
}

bool isRefusalStatus(int status) { return status == 400 || status == 404 || status == 413 || status == 422; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::fuzzRoot();
    sim::bootProcess(*sim::presetProcess("Preferences"));
    readThePages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const json& page = pages[data[0] % pages.size()];
    std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        studio::Change change = studio::checkedChangeRequest(body, page);
        if (change.domain.empty() || change.key.empty()) std::abort();
        for (const std::string& word : studio::defaultsWords(change))
            for (unsigned char c : word)
                if (c < 0x20) std::abort();
    } catch (const studio::Refused& refused) {
        if (!isRefusalStatus(refused.status) || refused.message.empty()) std::abort();
    }
    // The other routes' fields, as each handler reads them.
    try {
        json parsed = studio::parseBody(body);
        studio::pagePath(parsed);
        for (const char* name : {"press", "kind", "button"}) studio::optionalText(parsed, name);
        for (const char* name : {"x", "y", "x1", "y1", "x2", "y2", "duration"})
            if (parsed.contains(name)) studio::numberField(parsed, name);
    } catch (const studio::Refused& refused) {
        if (!isRefusalStatus(refused.status) || refused.message.empty()) std::abort();
    }
    return 0;
}
