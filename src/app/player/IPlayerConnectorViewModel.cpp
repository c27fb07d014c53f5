#include "app/player/IPlayerConnectorViewModel.h"
