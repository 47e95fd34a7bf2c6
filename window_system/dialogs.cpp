/*
 * Builds Qt's message box and file dialog from Win32-style requests and turns the outcome back
 * into a button id or a path. Both dialogs follow one path: they are filled in, shown without
 * blocking, and then runModal runs until the finished signal has set a local flag. Only after that
 * is the result read from the dialog, which is still alive at that point. A dialog can also end
 * without an answer, so both functions have a result for that case.
 */
#include "window_system/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "win32/constants.h"
#include "window_system/system.h"

namespace tarn {

using namespace win32;

namespace {

struct Choice {
  QMessageBox::StandardButton standard;  // NoButton: a button with its own text
  const char* text;
  uint32_t id;
};

// The order of each list matters, since messageBox counts the default button by its position here.
// An unknown type gets a lone OK.
std::vector<Choice> choicesOf(uint32_t type) {
  using B = QMessageBox;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{B::Ok, "", IDOK}, {B::Cancel, "", IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{B::Abort, "", IDABORT}, {B::Retry, "", IDRETRY}, {B::Ignore, "", IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{B::Yes, "", IDYES}, {B::No, "", IDNO}, {B::Cancel, "", IDCANCEL}};
    case MB_YESNO:
      return {{B::Yes, "", IDYES}, {B::No, "", IDNO}};
    case MB_RETRYCANCEL:
      return {{B::Retry, "", IDRETRY}, {B::Cancel, "", IDCANCEL}};
    case MB_CANCELTRYCONTINUE:
      return {{B::Cancel, "", IDCANCEL},
              {B::NoButton, "&Try Again", IDTRYAGAIN},
              {B::NoButton, "&Continue", IDCONTINUE}};
    default:
      return {{B::Ok, "", IDOK}};
  }
}

QMessageBox::Icon iconOf(uint32_t type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// With an owner only that window's hierarchy is blocked; without one there is nothing to attach
// to, so all the application's windows are.
Qt::WindowModality modalityFor(QWidget* owner) {
  return owner ? Qt::WindowModal : Qt::ApplicationModal;
}

// Where an Open dialog given no folder starts, as Windows chooses it: the
// current folder when it holds a file of the first filter's patterns, else
// the user's documents folder, else the home folder.
QString startingFolder(const OpenFileRequest& r) {
  QDir here = QDir::current();
  QStringList patterns;
  if (!r.filters.empty()) patterns = r.filters.front().second.split(';', Qt::SkipEmptyParts);
  // An empty pattern list would match every file, so it is ruled out before the folder is
  // searched.
  if (!patterns.isEmpty() && !here.entryList(patterns, QDir::Files).isEmpty())
    return here.absolutePath();
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt may name a documents folder that does not exist, hence the second test.
  if (!documents.isEmpty() && QDir(documents).exists()) return documents;
  return QDir::homePath();
}

}  // namespace

uint32_t messageBox(WindowSystem& ws, uint32_t owner, const QString& text, const QString& caption,
                    uint32_t type) {
  QWidget* parent = ws.ownerWidget(owner);
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(caption);
  // Keeps Qt from reading markup in the text, so "<b>" shows as typed.
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  box->setIcon(iconOf(type));
  std::vector<std::pair<QAbstractButton*, uint32_t>> buttons;
  for (const Choice& c : choicesOf(type)) {
    // Buttons with their own text all share AcceptRole, so the role cannot tell them apart; the
    // answer is found later by the button's pointer.
    QAbstractButton* b = c.standard != QMessageBox::NoButton
                             ? box->addButton(c.standard)
                             : box->addButton(QString::fromUtf8(c.text), QMessageBox::AcceptRole);
    buttons.emplace_back(b, c.id);
  }
  // The default button's number sits in bits 8 and up: 0x100 gives index 1, the second button. An
  // index past the last button sets no default, as 0x200 does with only Yes and No.
  size_t defaultIndex = (type & MB_DEFMASK) >> 8;
  if (defaultIndex < buttons.size())
    box->setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex].first));
  // Escape means Cancel, or the only button there is. For other sets the choice is left to Qt.
  for (auto& [b, id] : buttons) {
    if (id == IDCANCEL || buttons.size() == 1) box->setEscapeButton(b);
  }
  box->setWindowModality(modalityFor(parent));
  bool done = false;
  QObject::connect(box.get(), &QDialog::finished, box.get(), [&done] { done = true; });
  ws.withQt([&] { box->show(); });
  ws.runModal(box.get(), owner, [&done] { return done; });

  QAbstractButton* clicked = box->clickedButton();
  for (auto& [b, id] : buttons) {
    if (b == clicked) return id;
  }
  // Closed without an answer (the quit message, its owner destroyed).
  for (auto& [b, id] : buttons) {
    if (id == IDCANCEL) return IDCANCEL;
  }
  // A lone OK still answers IDOK; a set such as Yes and No has no neutral answer and gives 0.
  return buttons.size() == 1 ? buttons.front().second : 0;
}

// r is also an output: filterIndex changes only when a file was accepted, and a cancelled dialog
// leaves it as it was.
std::optional<QString> openFileDialog(WindowSystem& ws, OpenFileRequest& r) {
  QWidget* parent = ws.ownerWidget(r.owner);
  auto dialog =
      std::make_unique<QFileDialog>(parent, r.title.isEmpty() ? QStringLiteral("Open") : r.title);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Windows shows a filter's text and matches its own pattern list; Qt
  // reads the patterns from the last parentheses of the text and, with
  // HideNameFilterDetails, shows what stands before them.
  QStringList filters;
  for (const auto& [shown, patterns] : r.filters) {
    // "Text" with "*.a;*.b" becomes "Text (*.a *.b)", since Qt separates patterns by spaces.
    QString list = patterns;
    list.replace(';', ' ');
    filters.append(shown + " (" + list.simplified() + ")");
  }
  if (!filters.isEmpty()) {
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setNameFilters(filters);
    // filterIndex counts from 1, so 2 selects filters[1]; 0 or a number past the end falls back to
    // the first filter.
    qsizetype index = r.filterIndex >= 1 && r.filterIndex <= static_cast<uint32_t>(filters.size())
                          ? r.filterIndex - 1
                          : 0;
    dialog->selectNameFilter(filters[index]);
  }
  QString directory = r.directory;
  QString file = r.file;
  // A file given with a path supplies the folder only if none was given: "/a/b.txt" yields folder
  // "/a" and name "b.txt". This has to come before the fallback to startingFolder.
  if (file.contains('/')) {
    QFileInfo info(file);
    if (directory.isEmpty()) directory = info.path();
    file = info.fileName();
  }
  if (directory.isEmpty()) directory = startingFolder(r);
  dialog->setDirectory(directory);
  if (!file.isEmpty()) dialog->selectFile(file);
  dialog->setWindowModality(modalityFor(parent));
  bool done = false;
  QObject::connect(dialog.get(), &QDialog::finished, dialog.get(), [&done] { done = true; });
  ws.withQt([&] { dialog->show(); });
  ws.runModal(dialog.get(), r.owner, [&done] { return done; });

  if (dialog->result() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
    return std::nullopt;
  // Gives -1 when there are no filters, and filterIndex then keeps its value. Of two identical
  // filters the first is reported.
  qsizetype chosen = filters.indexOf(dialog->selectedNameFilter());
  if (chosen >= 0) r.filterIndex = static_cast<uint32_t>(chosen + 1);
  return dialog->selectedFiles().first();
}

}  // namespace tarn
