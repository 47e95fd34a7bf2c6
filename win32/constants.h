// The Win32 numbers of the window libraries and of KERNEL32's calls:
// messages, styles, notification codes and the other values that guest
// programs pass and expect. The build writes each NAME = VALUE line below as
// a Forth constant too (cmake/win32_fs.cmake), for the editor and the tests.
#pragma once

#include <cstdint>

namespace tarn::win32 {

// Messages.
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_MOVE = 0x0003;
// wParam is one of the SIZE_ kinds below; lParam packs the new client width (low half) and height
// (high half).
inline constexpr uint32_t WM_SIZE = 0x0005;
// The WA_ state is only the low half of wParam; the high half tells whether the window is
// minimized, so mask before comparing.
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_ENABLE = 0x000A;
inline constexpr uint32_t WM_SETTEXT = 0x000C;
inline constexpr uint32_t WM_GETTEXT = 0x000D;
inline constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
// Belongs to no window: it makes GetMessage return 0, which ends the message loop. WM_CLOSE only
// asks a window to close.
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr uint32_t WM_COPYDATA = 0x004A;
inline constexpr uint32_t WM_CONTEXTMENU = 0x007B;
// Sent before WM_CREATE in spite of its higher number, as WM_NCDESTROY is sent after WM_DESTROY.
// Per-window data set up here is therefore there for the window's whole life.
inline constexpr uint32_t WM_NCCREATE = 0x0081;
inline constexpr uint32_t WM_NCDESTROY = 0x0082;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
// Carries a character, where WM_KEYDOWN carries a virtual key code; TranslateMessage makes the one
// from the other.
inline constexpr uint32_t WM_CHAR = 0x0102;
// The three system-key messages lie 4 above their plain counterparts: 0x0100 + 4 = 0x0104.
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_SYSCHAR = 0x0106;
// The low half of wParam is the identifier. A menu choice has 0 in the high half, the same as
// BN_CLICKED, so lParam decides: 0 for a menu, the control's window handle otherwise.
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_CTLCOLOREDIT = 0x0133;
// Read-only and disabled edit controls send this one too, not WM_CTLCOLOREDIT.
inline constexpr uint32_t WM_CTLCOLORSTATIC = 0x0138;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
// Replaces the second button-down of a double click, and only for windows whose class has
// CS_DBLCLKS; other classes get two plain button-downs.
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;

// The system uses the low four bits of WM_SYSCOMMAND's wParam itself, so compare after masking
// with 0xFFF0.
inline constexpr uint32_t SC_CLOSE = 0xF060;

// Button messages and states.
inline constexpr uint32_t BM_GETCHECK = 0x00F0;
inline constexpr uint32_t BM_SETCHECK = 0x00F1;
inline constexpr uint32_t BM_CLICK = 0x00F5;
inline constexpr uint32_t BST_UNCHECKED = 0;
inline constexpr uint32_t BST_CHECKED = 1;
// Only the three-state button kinds take this state.
inline constexpr uint32_t BST_INDETERMINATE = 2;

// Edit messages.
inline constexpr uint32_t EM_SETSEL = 0x00B1;
inline constexpr uint32_t EM_SETREADONLY = 0x00CF;

// Notification codes (the high half of WM_COMMAND's wParam).
inline constexpr uint32_t BN_CLICKED = 0;
inline constexpr uint32_t EN_SETFOCUS = 0x0100;
inline constexpr uint32_t EN_KILLFOCUS = 0x0200;
// For control 5, wParam is 0x03000005, that is makeLong(5, EN_CHANGE).
inline constexpr uint32_t EN_CHANGE = 0x0300;
// Comes before EN_CHANGE although its number is higher: this one precedes the redrawing of the
// changed text, EN_CHANGE follows it.
inline constexpr uint32_t EN_UPDATE = 0x0400;

// Window styles.
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER and WS_DLGFRAME together. A window with only a border gives a nonzero AND,
// so a test for a caption must compare the result with WS_CAPTION.
inline constexpr uint32_t WS_CAPTION = 0x00C00000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
// The same bit as WS_MAXIMIZEBOX: on a control it means a tab stop, on a window with a caption the
// maximize box.
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
inline constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;  // caption, system menu, frame, boxes

// Button styles (the low four bits are the kind).
inline constexpr uint32_t BS_TYPEMASK = 0x000F;
inline constexpr uint32_t BS_PUSHBUTTON = 0;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 1;
inline constexpr uint32_t BS_CHECKBOX = 2;
// The kinds are numbers, not flags: 3 contains the bits of 1 and 2. Mask with BS_TYPEMASK and
// compare; do not test single bits.
inline constexpr uint32_t BS_AUTOCHECKBOX = 3;
inline constexpr uint32_t BS_RADIOBUTTON = 4;
inline constexpr uint32_t BS_3STATE = 5;
inline constexpr uint32_t BS_AUTO3STATE = 6;
inline constexpr uint32_t BS_GROUPBOX = 7;
inline constexpr uint32_t BS_AUTORADIOBUTTON = 9;
// Lies outside BS_TYPEMASK, so a flat check box, 0x8003, still masks to kind 3.
inline constexpr uint32_t BS_FLAT = 0x8000;

// Edit styles.
inline constexpr uint32_t ES_CENTER = 0x0001;
inline constexpr uint32_t ES_RIGHT = 0x0002;
inline constexpr uint32_t ES_UPPERCASE = 0x0008;
inline constexpr uint32_t ES_LOWERCASE = 0x0010;
inline constexpr uint32_t ES_PASSWORD = 0x0020;
inline constexpr uint32_t ES_READONLY = 0x0800;
inline constexpr uint32_t ES_NUMBER = 0x2000;

// Static styles.
inline constexpr uint32_t SS_CENTER = 0x0001;
inline constexpr uint32_t SS_RIGHT = 0x0002;
inline constexpr uint32_t SS_NOPREFIX = 0x0080;
inline constexpr uint32_t SS_SUNKEN = 0x1000;
inline constexpr uint32_t SS_ENDELLIPSIS = 0x4000;
inline constexpr uint32_t SS_PATHELLIPSIS = 0x8000;
// The ellipsis styles form a two-bit field: mask with this and compare, since both bits together
// are a third style, not a mixture of the two.
inline constexpr uint32_t SS_ELLIPSISMASK = 0xC000;

// Class styles.
inline constexpr uint32_t CS_DBLCLKS = 0x0008;

// SetWindowLongA indexes.
inline constexpr int32_t GWL_WNDPROC = -4;
// Negative indexes name the window's built-in values; indexes from 0 up are byte offsets into its
// extra bytes. That is why these are signed.
inline constexpr int32_t GWL_ID = -12;
inline constexpr int32_t GWL_STYLE = -16;
inline constexpr int32_t GWL_EXSTYLE = -20;
inline constexpr int32_t GWL_USERDATA = -21;

// ShowWindow commands.
inline constexpr uint32_t SW_HIDE = 0;
inline constexpr uint32_t SW_SHOWNORMAL = 1;
inline constexpr uint32_t SW_SHOWMINIMIZED = 2;
inline constexpr uint32_t SW_SHOWMAXIMIZED = 3;
// Shows the window at its normal size and place without activating it; SW_SHOWNA also leaves it
// inactive but keeps its present size and state.
inline constexpr uint32_t SW_SHOWNOACTIVATE = 4;
inline constexpr uint32_t SW_SHOW = 5;
inline constexpr uint32_t SW_MINIMIZE = 6;
inline constexpr uint32_t SW_SHOWMINNOACTIVE = 7;
inline constexpr uint32_t SW_SHOWNA = 8;
inline constexpr uint32_t SW_RESTORE = 9;
inline constexpr uint32_t SW_SHOWDEFAULT = 10;
inline constexpr uint32_t SW_FORCEMINIMIZE = 11;

// WM_SIZE kinds.
inline constexpr uint32_t SIZE_RESTORED = 0;
// Not the SW_ numbering: minimized is 1 here but 2 as SW_SHOWMINIMIZED, and maximized is 2 here
// but 3.
inline constexpr uint32_t SIZE_MINIMIZED = 1;
inline constexpr uint32_t SIZE_MAXIMIZED = 2;

// WM_ACTIVATE states.
inline constexpr uint32_t WA_INACTIVE = 0;
inline constexpr uint32_t WA_ACTIVE = 1;

// Mouse-message key flags.
inline constexpr uint32_t MK_LBUTTON = 0x0001;
inline constexpr uint32_t MK_RBUTTON = 0x0002;
inline constexpr uint32_t MK_SHIFT = 0x0004;
inline constexpr uint32_t MK_CONTROL = 0x0008;
inline constexpr uint32_t MK_MBUTTON = 0x0010;

// Accelerator table entries (ACCEL's fVirt).
inline constexpr uint32_t FVIRTKEY = 0x01;
// The modifiers are added to FVIRTKEY: Ctrl+Shift with a virtual key is 0x01 + 0x04 + 0x08 = 0x0D.
inline constexpr uint32_t FSHIFT = 0x04;
inline constexpr uint32_t FCONTROL = 0x08;
inline constexpr uint32_t FALT = 0x10;

// Menu flags.
inline constexpr uint32_t MF_ENABLED = 0x0000;
inline constexpr uint32_t MF_GRAYED = 0x0001;
inline constexpr uint32_t MF_DISABLED = 0x0002;
inline constexpr uint32_t MF_CHECKED = 0x0008;
inline constexpr uint32_t MF_POPUP = 0x0010;
// Marks the last item of a menu in a menu template, where no item count is stored.
inline constexpr uint32_t MF_END = 0x0080;
// The item argument is then a position counted from 0; without this flag it is a command
// identifier.
inline constexpr uint32_t MF_BYPOSITION = 0x0400;
inline constexpr uint32_t MF_SEPARATOR = 0x0800;

// MessageBox kinds and answers.
inline constexpr uint32_t MB_TYPEMASK = 0x000F;
inline constexpr uint32_t MB_OK = 0;
inline constexpr uint32_t MB_OKCANCEL = 1;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 2;
inline constexpr uint32_t MB_YESNOCANCEL = 3;
inline constexpr uint32_t MB_YESNO = 4;
inline constexpr uint32_t MB_RETRYCANCEL = 5;
inline constexpr uint32_t MB_CANCELTRYCONTINUE = 6;
// Kind, icon and default button each fill one hex digit: MB_YESNO with MB_ICONQUESTION is 0x24,
// which masks to 4 and 0x20. Icons are compared whole, since 0x30 contains the bits of 0x10 and
// 0x20.
inline constexpr uint32_t MB_ICONMASK = 0x00F0;
inline constexpr uint32_t MB_ICONHAND = 0x0010;
inline constexpr uint32_t MB_ICONQUESTION = 0x0020;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x0030;
inline constexpr uint32_t MB_ICONASTERISK = 0x0040;
inline constexpr uint32_t MB_DEFMASK = 0x0F00;
inline constexpr uint32_t IDOK = 1;
inline constexpr uint32_t IDCANCEL = 2;
inline constexpr uint32_t IDABORT = 3;
inline constexpr uint32_t IDRETRY = 4;
inline constexpr uint32_t IDIGNORE = 5;
inline constexpr uint32_t IDYES = 6;
inline constexpr uint32_t IDNO = 7;
inline constexpr uint32_t IDTRYAGAIN = 10;
inline constexpr uint32_t IDCONTINUE = 11;

// Open-file dialog flags and errors.
inline constexpr uint32_t OFN_READONLY = 0x00000001;
inline constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr uint32_t OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr uint32_t CDERR_STRUCTSIZE = 0x0001;
inline constexpr uint32_t CDERR_INITIALIZATION = 0x0002;
// The dialog's result is only 0 on failure; codes like this one come from CommDlgExtendedError.
inline constexpr uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

// Background modes of a device context.
inline constexpr uint32_t TRANSPARENT = 1;
inline constexpr uint32_t OPAQUE = 2;

// Stock objects.
inline constexpr uint32_t WHITE_BRUSH = 0;
inline constexpr uint32_t LTGRAY_BRUSH = 1;
inline constexpr uint32_t GRAY_BRUSH = 2;
inline constexpr uint32_t DKGRAY_BRUSH = 3;
inline constexpr uint32_t BLACK_BRUSH = 4;
inline constexpr uint32_t NULL_BRUSH = 5;
inline constexpr uint32_t DC_PEN = 19;

// System colours.
inline constexpr uint32_t COLOR_WINDOW = 5;
// A window class names a system colour as its index plus 1, so COLOR_WINDOW is passed as 6, the
// number that is COLOR_WINDOWFRAME here.
inline constexpr uint32_t COLOR_WINDOWFRAME = 6;
inline constexpr uint32_t COLOR_WINDOWTEXT = 8;
inline constexpr uint32_t COLOR_HIGHLIGHT = 13;
inline constexpr uint32_t COLOR_BTNFACE = 15;
inline constexpr uint32_t COLOR_BTNSHADOW = 16;
inline constexpr uint32_t COLOR_GRAYTEXT = 17;
inline constexpr uint32_t COLOR_BTNHIGHLIGHT = 20;

// Special arguments.
inline constexpr uint32_t CW_USEDEFAULT = 0x80000000;
// A resource number passed where a name pointer is expected; it is told apart by being below
// 0x10000.
inline constexpr uint32_t IDC_ARROW = 32512;

// Last-error codes of the window libraries.
inline constexpr uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr uint32_t ERROR_INVALID_MENU_HANDLE = 1401;
inline constexpr uint32_t ERROR_TLW_WITH_WSCHILD = 1406;
inline constexpr uint32_t ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr uint32_t ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr uint32_t ERROR_INVALID_INDEX = 1413;
inline constexpr uint32_t ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr uint32_t ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr uint32_t ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// OpenFile: its failure result, and the size of its re-open record (OFSTRUCT).
inline constexpr uint32_t OF_READ = 0x0000;
inline constexpr uint32_t OF_READWRITE = 0x0002;
inline constexpr uint32_t HFILE_ERROR = 0xFFFFFFFF;
// 8 bytes of fixed fields and a path of 128 bytes.
inline constexpr uint32_t OFSTRUCT_BYTES = 136;

// GetStdHandle: the standard handles.
inline constexpr int32_t STD_INPUT_HANDLE = -10;
// In a guest's 32-bit cell this is 0xFFFFFFF5.
inline constexpr int32_t STD_OUTPUT_HANDLE = -11;
inline constexpr int32_t STD_ERROR_HANDLE = -12;

// FormatMessageA flags.
inline constexpr uint32_t FORMAT_MESSAGE_IGNORE_INSERTS = 0x0200;
inline constexpr uint32_t FORMAT_MESSAGE_FROM_HMODULE = 0x0800;
inline constexpr uint32_t FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
inline constexpr uint32_t FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x2000;

// File attributes (GetFileAttributesA, WIN32_FIND_DATAA's first field), and
// the answer for a file that is not there.
inline constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x0001;
inline constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x0002;
inline constexpr uint32_t FILE_ATTRIBUTE_SYSTEM = 0x0004;
inline constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x0010;
inline constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x0020;
// Valid only alone; a file with another attribute does not carry it.
inline constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x0080;
// Every bit is set, so check for it before testing an attribute: a missing file would otherwise
// pass as a directory.
inline constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// FindFirstFileA and FindNextFileA: the size of their record
// (WIN32_FIND_DATAA), where its fields lie, and how long a name may be.
inline constexpr uint32_t FIND_DATA_BYTES = 320;
// The high half comes first. The offset is 4 bytes of attributes plus three 8-byte times.
inline constexpr uint32_t FIND_DATA_SIZE_HIGH = 28;
inline constexpr uint32_t FIND_DATA_SIZE_LOW = 32;
inline constexpr uint32_t FIND_DATA_NAME = 44;
// The long name's 260 bytes start at 44 and end here; 14 bytes of short name and 2 of padding make
// up the 320.
inline constexpr uint32_t FIND_DATA_SHORT_NAME = 304;
// Counts the terminating zero, so a path has at most 259 characters.
inline constexpr uint32_t MAX_PATH = 260;

// Sleep: a wait without end.
inline constexpr uint32_t INFINITE = 0xFFFFFFFF;

// Packs two 16-bit halves into one cell.
constexpr uint32_t makeLong(uint32_t low, uint32_t high) { return (low & 0xFFFF) | (high << 16); }

}  // namespace tarn::win32
