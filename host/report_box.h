// A program without a console (the Windows GUI subsystem) has nowhere to
// write its failures that a user sees: each goes to a message box too.
#pragma once

#include <string>

namespace tarn {

// Shows line in a message box with an error icon and waits for the user.
void showReportBox(const std::string& line);

}  // namespace tarn
