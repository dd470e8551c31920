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

// Why a page loads: a navigation (by the page, the person or the program), or the web view loading its
// page again by itself because its web process ended.
enum class PageLoadCause { Navigation, WebProcessRestart };

struct PageLoadEvent {
  PageLoadKind kind;
  std::string url;
  PageLoadCause cause = PageLoadCause::Navigation;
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
