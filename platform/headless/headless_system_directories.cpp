#include "platform/headless/headless_system_directories.h"
