/*
 * Finds this process among the applications on the accessibility desktop and copies its tree into
 * plain structs, depth first, a parent before its children. Take and Said copy GLib's strings and
 * errors and free the originals, which lets one error pointer serve the whole reading. A call that
 * fails during the walk leaves its field empty or skips a child instead of ending the reading.
 */
#include "tests/atspi_reader.h"

#include <atspi/atspi.h>
#include <unistd.h>

#include <functional>

namespace {
std::string Take(gchar* text) {
  std::string taken = text != nullptr ? text : "";
  g_free(text);
  return taken;
}

// What a failed call says, and the error freed.
std::string Said(GError*& error) {
  std::string said = error != nullptr && error->message != nullptr ? error->message : "";
  g_clear_error(&error);
  return said;
}
}  // namespace

std::vector<TAccessibleNode> ReadOwnAccessibleTree(std::string& error, size_t maxNodes) {
  std::vector<TAccessibleNode> nodes;
  error.clear();
  atspi_init();
  AtspiAccessible* desktop = atspi_get_desktop(0);
  if (desktop == nullptr) {
    error = "no desktop";
    return nodes;
  }
  GError* failed = nullptr;
  AtspiAccessible* own = nullptr;
  const gint apps = atspi_accessible_get_child_count(desktop, &failed);
  // Kept, not discarded: if the process is not found, this reason stands and the general one below
  // is not used.
  if (failed != nullptr) error = "desktop: " + Said(failed);
  for (gint k = 0; k < apps && own == nullptr; ++k) {
    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, k, &failed);
    if (app == nullptr) {
      // Called only to clear the error: GLib expects the pointer to be null when the next call
      // gets it.
      Said(failed);
      continue;
    }
    // Read fresh each time: nothing from an earlier reading.
    atspi_accessible_set_cache_mask(app, ATSPI_CACHE_NONE);
    // A match keeps its reference in own, which ends the loop and is released after the walk;
    // other applications are released at once.
    if (atspi_accessible_get_process_id(app, &failed) == static_cast<guint>(getpid()))
      own = app;
    else
      g_object_unref(app);
    Said(failed);
  }
  g_object_unref(desktop);
  if (own == nullptr) {
    if (error.empty()) error = "this process is not registered with the desktop (" + std::to_string(apps) + " others)";
    return nodes;
  }

  // A std::function, since the lambda has to call itself by name.
  std::function<void(AtspiAccessible*, const std::string&, int)> walk = [&](AtspiAccessible* object,
                                                                            const std::string& above, int depth) {
    // The application is depth 0, so nodes down to depth 40 are recorded; this also bounds the
    // recursion.
    if (nodes.size() >= maxNodes || depth > 40) return;
    TAccessibleNode node;
    node.role = Take(atspi_accessible_get_role_name(object, &failed));
    Said(failed);
    node.name = Take(atspi_accessible_get_name(object, &failed));
    Said(failed);
    node.description = Take(atspi_accessible_get_description(object, &failed));
    Said(failed);
    node.path = above.empty() ? node.role + " '" + node.name + "'" : above + " / " + node.role + " '" + node.name + "'";
    if (AtspiStateSet* states = atspi_accessible_get_state_set(object)) {
      node.focusable = atspi_state_set_contains(states, ATSPI_STATE_FOCUSABLE);
      node.showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
      g_object_unref(states);
    }
    if (AtspiText* text = atspi_accessible_get_text_iface(object)) {
      node.hasText = true;
      const gint count = atspi_text_get_character_count(text, &failed);
      Said(failed);
      node.text = Take(atspi_text_get_text(text, 0, count, &failed));
      Said(failed);
      g_object_unref(text);
    }
    // Copied first because the next line moves node away, and the children still need the path as
    // their prefix.
    const std::string path = node.path;
    nodes.push_back(std::move(node));
    const gint children = atspi_accessible_get_child_count(object, &failed);
    Said(failed);
    for (gint k = 0; k < children; ++k) {
      AtspiAccessible* child = atspi_accessible_get_child_at_index(object, k, &failed);
      Said(failed);
      if (child == nullptr) continue;
      walk(child, path, depth + 1);
      g_object_unref(child);
    }
  };
  walk(own, "", 0);
  g_object_unref(own);
  return nodes;
}
