/*
 * Answers an open file dialog with key events.
 */
#include "tests/support/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace tarn::test {

void typeIntoFileDialog(const std::string& path) {
  QFileDialog* d = modal<QFileDialog>();
  ASSERT_NE(d, nullptr);
  // fileNameEdit is the object name inside Qt's own dialog widget; a native dialog has no such
  // child.
  auto* name = d->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  QTest::keyClicks(name, QString::fromStdString(path));
  QTest::keyClick(name, Qt::Key_Return);
}

}  // namespace tarn::test
