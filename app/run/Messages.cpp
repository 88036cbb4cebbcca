// Messages: the lines without a value.
#include "Messages.h"

std::string MessageText(Message message) { return EntryOf(message).text; }

void Report(Message message) { ErrorLine(MessageText(message)); }

void Fail(Message message) { throw RunFailure{message, MessageText(message)}; }
