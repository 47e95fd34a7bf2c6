// The modal dialogs: the message box and the file-open dialog. Each runs
// the window system's modal loop, so the program's windows keep getting
// their messages while it is open.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tarn {

class WindowSystem;

// MessageBoxA: the button chosen (IDOK, IDCANCEL, IDYES ...).
uint32_t messageBox(WindowSystem& ws, uint32_t owner, const QString& text, const QString& caption,
                    uint32_t type);

struct OpenFileRequest {
  uint32_t owner = 0;
  QString title;
  std::vector<std::pair<QString, QString>> filters;  // what is shown, "*.a;*.b"
  uint32_t filterIndex = 1;                          // 1-based; updated on return
  QString directory;
  QString file;
  bool mustExist = false;
};

// The file chosen, or nullopt when the dialog was cancelled.
std::optional<QString> openFileDialog(WindowSystem& ws, OpenFileRequest& request);

}  // namespace tarn
