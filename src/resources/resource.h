#pragma once

// Resource identifiers shared by zimro.rc and the program's code.

// The shell takes a saver's icon from the first icon group.
#define IDI_ZIMRO 1

// The picture that travels across the saver screen.
#define IDB_SAVER 101

// The display settings list a saver under string 1.
#define IDS_DESCRIPTION 1
