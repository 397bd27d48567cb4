#include "store/store_hooks.h"

namespace telvo {

StoreHooksRecord StoreHooks;

}  // namespace telvo
