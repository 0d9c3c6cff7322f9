// The studio's questions to the settings pane (see PaneProcess.h). Every
// fact of a page comes from the pane's controllers and the rows their
// definitions gave them: titles, groups, footers, cell types, choices (the
// fonts list from the lock-screen page's own data source), bounds, defaults,
// and each row's value as its getter reads it.
#include "PaneProcess.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <nlohmann/json.hpp>

#include "Channel.h"
#include "Device.h"
#include "PlistJSON.h"
#include "Foundation.h"
#include "UIKitPlatform.h"
#include "Values.h"
#include "preferences/Preferences.h"

namespace studio {

namespace {

using sim::writeAll;

using namespace rt;
using nlohmann::json;

struct Refusal {
    std::string message;
};

id property(id row, const char* name) { return send<id>(row, "propertyForKey:"_sel, ns::str(name)); }
std::string text(id value) { return ns::isString(value) ? ns::stringValue(value) : ""; }

// What the row's suite holds under its key; nothing when it holds nothing.
id storedValue(id row) {
    std::string suite = text(property(row, "defaults")), key = text(property(row, "key"));
    if (suite.empty() || key.empty()) return nullptr;
    id defaults = autorelease(send<id>(send<id>(lookUpClass("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel, ns::str(suite)));
    return send<id>(defaults, "objectForKey:"_sel, ns::str(key));
}

json choicesOf(id row) {
    if (!text(property(row, "titlesDataSource")).empty() || !text(property(row, "valuesDataSource")).empty())
        send(row, "loadValuesAndTitlesFromDataSource"_sel);
    id values = send<id>(row, "values"_sel);
    if (!ns::isArray(values)) return nullptr;
    id titles = send<id>(row, "titleDictionary"_sel);
    json choices = json::array();
    for (unsigned long i = 0; i < ns::count(values); ++i) {
        id value = ns::objectAt(values, i);
        id title = titles ? send<id>(titles, "objectForKey:"_sel, value) : nullptr;
        choices.push_back({{"title", title ? ns::text(title) : ns::describe(value)}, {"value", jsonOfValue(value)}});
    }
    return choices;
}

// One row as the page offers it. A row is marked changed when its suite
// holds a value other than the default its definition shows.
json rowJSON(id row) {
    long type = send<long>(row, "cellType"_sel);
    json out{{"id", ns::text(send<id>(row, "identifier"_sel))},
             {"label", ns::text(send<id>(row, "name"_sel))},
             {"cell", std::string(preferences::cellTypeName(type))}};
    if (id key = property(row, "key")) out["key"] = text(key);
    if (id suite = property(row, "defaults")) out["defaults"] = text(suite);
    id fallback = property(row, "default");
    if (fallback) out["default"] = jsonOfValue(fallback);
    id stored = storedValue(row);
    out["changed"] = stored && !ns::equal(stored, fallback);
    id value = send<SEL>(row, "getter"_sel) ? send<id>(row, "performGetter"_sel) : (stored ? stored : fallback);
    if (value) out["value"] = jsonOfValue(value);
    if (json choices = choicesOf(row); !choices.is_null()) out["choices"] = choices;
    for (const char* name : {"min", "max", "showValue", "placeholder", "bundleIdentifier"})
        if (id v = property(row, name)) out[name] = jsonOfValue(v);
    Class detail = send<Class>(row, "detailControllerClass"_sel);
    if (detail && out["cell"] == "PSLinkCell") out["opens"] = className(detail);
    if (send<SEL>(row, "buttonAction"_sel)) out["button"] = true;
    return out;
}

// The page's rows in groups, each group with its title and footer.
json pageJSON(id page) {
    id rows = send<id>(page, "specifiers"_sel);
    json groups = json::array();
    for (unsigned long i = 0; i < ns::count(rows); ++i) {
        id row = ns::objectAt(rows, i);
        if (preferences::cellTypeName(send<long>(row, "cellType"_sel)) == "PSGroupCell") {
            groups.push_back({{"title", ns::text(send<id>(row, "name"_sel))},
                              {"footer", text(property(row, "footerText"))},
                              {"rows", json::array()}});
            continue;
        }
        if (groups.empty()) groups.push_back({{"title", ""}, {"footer", ""}, {"rows", json::array()}});
        groups.back()["rows"].push_back(rowJSON(row));
    }
    json out{{"title", ns::text(send<id>(page, "title"_sel))}, {"controller", className(classOf(page))}, {"groups", groups}};
    id bar = send<id>(send<id>(page, "navigationItem"_sel), "rightBarButtonItem"_sel);
    if (bar) out["barButton"] = ns::text(send<id>(bar, "title"_sel));
    if (id opener = send<id>(page, "specifier"_sel); opener && property(opener, "key")) out["opener"] = rowJSON(opener);
    return out;
}

json alertJSON(id alert) {
    json actions = json::array();
    id list = send<id>(alert, "actions"_sel);
    for (unsigned long i = 0; i < ns::count(list); ++i) actions.push_back(ns::text(send<id>(ns::objectAt(list, i), "title"_sel)));
    return {{"title", ns::text(send<id>(alert, "title"_sel))},
            {"message", ns::text(send<id>(alert, "message"_sel))},
            {"actions", actions}};
}

// Taps the rows of the path from the pane's root, as a finger would.
id openPage(const json& path) {
    id page = preferences::openRowWithIdentifier("Ardent");
    if (!page) throw Refusal{"the Settings app shows no row for the pane"};
    for (const json& step : path) {
        if (!step.is_string()) throw Refusal{"a page path is a list of row names"};
        std::string name = step;
        id before = page;
        page = preferences::openRowNamed(name);
        if (!page || page == before) throw Refusal{"no page \"" + name + "\" opens from " + ns::text(send<id>(before, "title"_sel))};
    }
    return page;
}

// Presses a bar button by its title or a row by its identifier; the alert
// it presents is answered, or the choice is made in it, with the power
// actions the choice asked of the device.
json press(id page, const std::string& what, const json& choice) {
    size_t alertsBefore = ui::presentedAlerts().size();
    size_t requestsBefore = device::state().powerRequests.size();
    id bar = send<id>(send<id>(page, "navigationItem"_sel), "rightBarButtonItem"_sel);
    if (bar && ns::text(send<id>(bar, "title"_sel)) == what) ui::pressBarButtonItem(bar);
    else if (!preferences::openRowWithIdentifier(what)) throw Refusal{"nothing called \"" + what + "\" to press here"};
    auto alerts = ui::presentedAlerts();
    if (alerts.size() == alertsBefore) return {{"pressed", what}};
    id alert = alerts.back();
    json out{{"alert", alertJSON(alert)}};
    if (choice.is_null()) return out;
    if (!choice.is_string() || !ui::chooseAlertAction(alert, choice.get<std::string>()))
        throw Refusal{"the alert offers no \"" + (choice.is_string() ? choice.get<std::string>() : choice.dump()) + "\""};
    out["chosen"] = choice;
    json power = json::array();
    const auto& requests = device::state().powerRequests;
    for (size_t i = requestsBefore; i < requests.size(); ++i) power.push_back(requests[i].action);
    out["powerRequests"] = power;
    return out;
}

json answer(const json& question) {
    if (!question.is_object()) throw Refusal{"a question to the pane is an object"};
    json path = question.value("path", json::array());
    if (!path.is_array()) throw Refusal{"a page path is a list of row names"};
    id page = openPage(path);
    if (question.contains("press")) {
        if (!question["press"].is_string()) throw Refusal{"press names a button"};
        return press(page, question["press"], question.value("choose", json()));
    }
    return pageJSON(page);
}

std::string answerText(const json& question) {
    try {
        return answer(question).dump();
    } catch (const Refusal& refusal) {
        return json{{"error", refusal.message}}.dump();
    }
}

bool readSome(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into.append(buffer, size_t(n));
        return true;
    }
}

std::string failure(const char* message) { return json{{"ok", false}, {"error", message}}.dump() + "\n"; }

// The question is answered by a copy of this process, so that every answer
// starts from the app as it booted: no page left open, no alert left up,
// nothing kept from one question to the next; the boot is paid once. The
// answer is passed on as soon as its line is complete, and the copy reaped
// after, so that its ending costs the studio nothing.
bool relayAnswerOfACopy(const json& question, int answers) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return writeAll(answers, failure("the settings pane cannot answer"));
    pid_t app = getpid();
    pid_t copy = fork();
    if (copy == 0) {
        // A copy that outlives the app (ended for not answering) ends with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != app) _exit(1);
        // The copy's channel is its answer pipe alone; what else it prints goes with its errors.
        dup2(2, 1);
        close(pipeFds[0]);
        // It ends as soon as it has answered: what it made is never taken apart.
        AutoreleasePool pool;
        _exit(writeAll(pipeFds[1], answerText(question) + "\n") ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string text;
    size_t end = std::string::npos;
    while (copy > 0 && (end = text.find('\n')) == std::string::npos && readSome(pipeFds[0], text)) {
    }
    close(pipeFds[0]);
    bool sent = writeAll(answers, end == std::string::npos ? failure("the settings pane ended while answering")
                                                           : text.substr(0, end + 1));
    while (copy > 0 && waitpid(copy, nullptr, 0) < 0 && errno == EINTR) {
    }
    return sent;
}

}  // namespace

int answerPaneQuestions(int questions, int answers) {
    std::string pending;
    for (;;) {
        size_t end;
        while ((end = pending.find('\n')) == std::string::npos)
            if (!readSome(questions, pending)) return 0;
        std::string question = pending.substr(0, end);
        pending.erase(0, end + 1);
        json parsed = json::parse(question, nullptr, false);
        if (parsed.is_object() && parsed.value("request", "") == "quit") return 0;
        if (!relayAnswerOfACopy(parsed, answers)) return 1;
    }
}

}  // namespace studio
