// GDI objects as handles: the stock objects, the brushes of the system
// colours, and the device contexts that WM_CTLCOLOR* messages hand out.
#pragma once

#include <QColor>
#include <cstdint>
#include <map>
#include <optional>

namespace tarn {

// The Windows default of a system colour (COLOR_*), black for unknown ones.
QColor systemColour(uint32_t index);

// What a brush paints: nothing (the null brush) or one colour.
struct Brush {
  std::optional<QColor> colour;
};

// The state of a device context that its user may change.
struct DeviceContext {
  uint32_t backgroundMode = 2;  // OPAQUE
  QColor text = Qt::black;
  QColor background = Qt::white;
};

class Gdi {
 public:
  // GetStockObject: a handle for each stock object, 0 for an unknown index.
  uint32_t stockObject(uint32_t index) const;
  // The brush of a system colour, as GetSysColorBrush gives it.
  uint32_t systemBrush(uint32_t colour) const;
  // The brush behind a handle; nullopt when it is none.
  std::optional<Brush> brush(uint32_t handle) const;
  // A window class's background: a system colour + 1, or a brush handle.
  std::optional<Brush> classBackground(uint32_t value) const;

  uint32_t createContext();
  void deleteContext(uint32_t handle) { contexts_.erase(handle); }
  DeviceContext* context(uint32_t handle);

 private:
  std::map<uint32_t, DeviceContext> contexts_;
  uint32_t nextContext_ = 0;
};

}  // namespace tarn
