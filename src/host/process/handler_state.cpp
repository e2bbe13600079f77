#include "host/process/handler_state.hpp"

namespace briq {

HandlerState handlerState;

}  // namespace briq
