// The studio's questions to the settings pane, answered inside a simulated
// Settings app as it has just booted, opening the pane from its row: a page as data,
// made by the pane's own controllers from its page definitions, and a button
// pressed on a page, with the alert it brings up and the choice made there.
#pragma once

#include <string>

namespace studio {

// question (JSON): {"path": ["Home Screen", "Layout"]} names a page by the
// rows tapped from the pane's root; "press" adds a bar button's title or a
// button row's identifier to press there, and "choose" the action to take
// in the alert it presents. Each answer is one JSON line: the page, or the
// alert, or {"error": ...} when the question cannot be answered, or
// {"ok": false, "error": ...} when the app ended while answering.
// Questions are read a line each from the questions descriptor until its
// end or {"request": "quit"}; returns 0 then, 1 when answers cannot be written.
int answerPaneQuestions(int questions, int answers);

}  // namespace studio
