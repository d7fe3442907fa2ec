/*
 * Sends this destination source's messages to the terminal's message printer.
 */
#include "flag_destination.h"

#include "terminal_listener.h"

namespace cli {

void FlagDestination::ShowMessage(const jww::JString& text) { PrintMessage(text); }

}  // namespace cli
