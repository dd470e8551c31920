/*
 * Picks the tray the icon goes on from the current one and what the desktop offers.
 */
#include "tray_choice.h"

namespace corvanta::linux_platform {

TrayKind choose_tray(TrayKind current, OfferedTrays offered) {
  const bool status_notifier = offered.status_notifier_host.value_or(false);
  // Example: Absent, host unset, XEmbed present gives Absent; host false, XEmbed present gives
  // XEmbed.
  if (current == TrayKind::Absent && !offered.status_notifier_host) return TrayKind::Absent;
  if (current == TrayKind::StatusNotifierItem && status_notifier) return current;
  if (current == TrayKind::XEmbed && offered.xembed) return current;
  if (status_notifier) return TrayKind::StatusNotifierItem;
  if (offered.xembed) return TrayKind::XEmbed;
  return current;
}

}  // namespace corvanta::linux_platform
