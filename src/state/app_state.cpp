#include "state/app_state.h"

namespace telvo {

AppStateRecord AppState;

}  // namespace telvo
