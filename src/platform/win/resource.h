// Resource ids shared by clavora.rc and the shell.
#pragma once

#define IDI_CLAVORA 1
