#include "startup/program_state.h"

namespace zimro {

ProgramState& State() {
  static ProgramState state;
  return state;
}

}  // namespace zimro
