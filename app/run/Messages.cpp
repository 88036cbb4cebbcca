// Messages: the lines without a value.
#include "Messages.h"

void Report(Message message) { ErrorLine(EntryOf(message).text); }
