// A preview of the device as it will be after Apply: a running device of its
// own (`ardsim run`, the tweak injected), on a copy of the device root whose
// settings hold the changes that wait for Apply. The copy is made as the
// preview starts; the preview starts
// again (a respring) whenever the settings it shows change, and is brought
// to the surface the page is about, through its channel only.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ChildChannel.h"
#include "Pending.h"

namespace studio {

// Each settings domain's file as it will be after Apply: what the device
// root holds with the pending changes written over it (binary property lists).
std::map<std::string, std::vector<uint8_t>> settingsAfterApply(const std::vector<PendingChange>& pending);

class Preview {
public:
    // root: the device root it previews; frames: the folder its frames are drawn into.
    Preview(std::string root, std::string frames);
    ~Preview();
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    // Draws the preview with these settings on the surface into file;
    // refused when the preview cannot be had.
    void draw(const std::map<std::string, std::vector<uint8_t>>& settings, const std::string& surface,
              const std::vector<std::string>& runOptions, const std::string& file);

    // Passes a request on to the preview while it runs (a fact of the device).
    void tell(const nlohmann::json& request);

    // Ends the preview and removes its copy of the root.
    void end();

private:
    nlohmann::json ask(const nlohmann::json& request);
    void start(const std::vector<std::string>& runOptions);
    void writeSettings(const std::map<std::string, std::vector<uint8_t>>& settings);

    std::string root_;
    std::string frames_;
    std::filesystem::path folder_;  // the studio's own, holding the copy
    std::filesystem::path copy_;
    std::vector<std::string> runOptions_;
    ChildChannel device_;
    std::mutex lock_;
    bool running_ = false;
    std::map<std::string, std::vector<uint8_t>> shownSettings_;
    std::string shownSurface_;
};

}  // namespace studio
