// USER32: window classes, windows and controls, the message queue and
// loop, menus from resources, message boxes; over Qt Widgets, or on
// Windows the system's own.
#pragma once

#include "win32/library.h"

// The exports, the same on every system: X(name, argument count, handler)
// for each; user32.cpp (over Qt) and user32_windows.cpp (the system's own)
// define the handlers of these names.
#define TARN_USER32_EXPORTS(X) \
  X("CreateAcceleratorTableA", 2, createAcceleratorTableA) \
  X("CreateWindowExA", 12, createWindowExA) \
  X("DefWindowProcA", 4, defWindowProcA) \
  X("DestroyAcceleratorTable", 1, destroyAcceleratorTable) \
  X("DestroyWindow", 1, destroyWindow) \
  X("DispatchMessageA", 1, dispatchMessageA) \
  X("EnableMenuItem", 3, enableMenuItem) \
  X("EnableWindow", 2, enableWindow) \
  X("FindWindowA", 2, findWindowA) \
  X("GetFocus", 0, getFocus) \
  X("GetKeyState", 1, getKeyState) \
  X("GetMessageA", 4, getMessageA) \
  X("GetWindowLongA", 2, getWindowLongA) \
  X("GetWindowTextA", 3, getWindowTextA) \
  X("IsDialogMessageA", 2, isDialogMessageA) \
  X("LoadCursorA", 2, loadCursorA) \
  X("LoadMenuA", 2, loadMenuA) \
  X("MessageBoxA", 4, messageBoxA) \
  X("PostMessageA", 4, postMessageA) \
  X("PostQuitMessage", 1, postQuitMessage) \
  X("RegisterClassA", 1, registerClassA) \
  X("SendMessageA", 4, sendMessageA) \
  X("SetFocus", 1, setFocus) \
  X("SetForegroundWindow", 1, setForegroundWindow) \
  X("SetWindowLongA", 3, setWindowLongA) \
  X("SetWindowTextA", 2, setWindowTextA) \
  X("ShowWindow", 2, showWindow) \
  X("TranslateAcceleratorA", 3, translateAcceleratorA) \
  X("TranslateMessage", 1, translateMessage)

namespace tarn {

const Library& user32Library();

}  // namespace tarn
