// The studio's questions to the settings pane, answered inside a simulated
// Settings app that has just opened the pane from its row: a page as data,
// made by the pane's own controllers from its page definitions, and a button
// pressed on a page, with the alert it brings up and the choice made there.
#pragma once

#include <string>

namespace studio {

// question (JSON): {"path": ["Home Screen", "Layout"]} names a page by the
// rows tapped from the pane's root; "press" adds a bar button's title or a
// button row's identifier to press there, and "choose" the action to take
// in the alert it presents. Prints one JSON answer: the page, or the alert,
// or {"error": ...}. Returns 0, or 1 when the question cannot be answered.
int answerPaneQuestion(const std::string& question);

}  // namespace studio
