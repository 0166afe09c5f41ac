/*
 * Sets up the run's variables first, then ties F3 to the bell toggle.
 */
#include "frame/publicdec.h"

#include "frame/bell.h"
#include "frame/state.h"
#include "screen/input.h"
#include "screen/keys.h"

namespace kepla::frame {

bool PUBLICDEC() {
  declare_settings();
  screen::on_key(screen::kF3, [] { BELL_SET(); });
  return true;
}

}  // namespace kepla::frame
