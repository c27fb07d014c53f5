#include "app/player/IPlayerWindow.h"
