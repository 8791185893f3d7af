#include "platform/headless/dos/headless_system_directories.h"
