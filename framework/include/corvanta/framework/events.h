// Events the framework hands to the application's hooks.
#pragma once

#include <string>

namespace corvanta::fw {

enum class RunEventKind { Ready, ExitRequested, Exit };

struct RunEvent {
  RunEventKind kind;
  int exit_code = 0;  // ExitRequested, Exit
};

enum class PageLoadKind { Started, Finished };

struct PageLoadEvent {
  PageLoadKind kind;
  std::string url;
};

// A window event; a close request may be refused with prevent_close() while the listener runs.
class WindowEvent {
 public:
  enum class Kind { CloseRequested, Destroyed };

  explicit WindowEvent(Kind kind) : kind_(kind) {}
  Kind kind() const { return kind_; }
  void prevent_close() { close_prevented_ = true; }
  bool close_prevented() const { return close_prevented_; }

 private:
  Kind kind_;
  bool close_prevented_ = false;
};

// Tray icon events. A click carries the button, its state, the pointer position and the icon's rectangle.
enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Down, Up };

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  Point position;
  double width = 0;
  double height = 0;
};

struct TrayIconEvent {
  enum class Kind { Click, DoubleClick, Enter, Move, Leave };
  Kind kind = Kind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
  Point position;
  Rect rect;
};

struct MenuEvent {
  std::string id;
};

}  // namespace corvanta::fw
