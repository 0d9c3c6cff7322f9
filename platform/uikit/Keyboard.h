// The process's first responder, as the UI framework's text controls take
// and give it up (Keyboard.cpp): the keyboard shows while there is one.
// Platform-internal; the rest of the platform types through UIKitPlatform.h.
#pragma once

#include <string>

#include "Runtime.h"

namespace ui {

rt::id firstResponder();                 // the view being edited, or nothing
void takeFirstResponder(rt::id view);    // the one before resigns; the keyboard comes up
void releaseFirstResponder(rt::id view);  // when it is the one; the keyboard goes down

// What insertText: is given, up to the return key (a newline) when it holds one.
struct Typing {
    std::string text;
    bool returns = false;
};
Typing typingOf(rt::id text);

// The text without its last character, however many bytes that takes.
std::string withoutLastCharacter(std::string text);

void registerKeyboard();

}  // namespace ui
