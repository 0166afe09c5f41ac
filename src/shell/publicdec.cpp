/*
 * Declares the settings, then ties F3 to BELL_SET, and always returns true.
 */
#include "shell/publicdec.h"

#include "screen/input.h"
#include "screen/keys.h"
#include "shell/bell.h"
#include "shell/state.h"

namespace kepla::shell {

bool PUBLICDEC() {
  declare_settings();
  screen::on_key(screen::kF3, [] { BELL_SET(); });
  return true;
}

}  // namespace kepla::shell
