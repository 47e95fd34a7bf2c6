// USER32: window classes, windows and controls, the message queue and
// loop, menus from resources, message boxes; over Qt Widgets.
#pragma once

#include "win32/library.h"

namespace tarn {

const Library& user32Library();

}  // namespace tarn
