// The modal dialogs of a window test, reached and answered as a person would.
#pragma once

#include <QApplication>
#include <string>

namespace tarn::test {

// The modal widget that is open now, if it is a T; else null.
template <class T>
T* modal() {
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

// Types a path into the open file dialog's file name field and presses Enter.
void typeIntoFileDialog(const std::string& path);

}  // namespace tarn::test
