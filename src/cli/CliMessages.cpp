/*
 * Each call creates a fresh list and reads the language file again; nothing is kept between calls.
 */
#include "cli/CliMessages.h"

#include "platform/ExecutableFolder.h"
#include "ui/LanguageFile.h"

TMessageList CliMessages() {
    TMessageList messages = CreateMessageList();
    TLanguageFile(ExecutableFolder() + "Velmora_English.ini").TranslateMessages(messages);
    return messages;
}
