// The accessibility tree of this process as a screen reader reads it: through AT-SPI,
// from the desktop's registry, with the C library a screen reader uses. Kept apart from
// Qt's headers (GLib's and Qt's keywords clash).
#pragma once

#include <string>
#include <vector>

struct TAccessibleNode {
  std::string path;  // the roles and names from the application down, " / " between them
  std::string role;  // AT-SPI's role name: "push button", "spin button", "frame", ...
  std::string name;
  std::string description;
  bool focusable = false;
  bool showing = false;
  bool hasText = false;  // offers the text interface
  std::string text;      // its whole text, where it offers the interface
};

// Reads this process's tree from the registry, every node down to `maxNodes`. Empty
// while the process is not registered (yet); `error` says why. Blocks on D-Bus: the
// process's own event loop must run meanwhile to answer (call it from another thread).
std::vector<TAccessibleNode> ReadOwnAccessibleTree(std::string& error, size_t maxNodes = 5000);
