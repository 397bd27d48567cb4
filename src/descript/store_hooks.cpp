#include "descript/store_hooks.h"

namespace telvo {

StoreHooksRecord StoreHooks;

}  // namespace telvo
