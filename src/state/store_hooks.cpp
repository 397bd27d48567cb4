#include "state/store_hooks.h"

namespace telvo {

StoreHooksRecord StoreHooks;

}  // namespace telvo
