/*
 * Puts a report line in an ownerless message box, brought to the foreground.
 */
#include "host/report_box.h"

#include <windows.h>

namespace tarn {

void showReportBox(const std::string& line) {
  MessageBoxA(nullptr, line.c_str(), "Tarn", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace tarn
