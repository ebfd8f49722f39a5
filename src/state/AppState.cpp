/*
 * Holds the single Globals object, built on the first G() call.
 */
#include "state/AppState.h"

namespace state {

Globals& G() {
    static Globals globals;
    return globals;
}

void ResetGlobals() { G() = Globals{}; }

}  // namespace state
