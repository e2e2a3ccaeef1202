// Stand-ins until the dialogs and file commands land.
#include "dialogs/dialogs.h"

// 0 is also what the real dialog procedures return for a message they do not handle, so here even
// InitDialog and Command go unhandled.
long AddCityDlgProc(Window, const Message&) { return 0; }
long AddHouseDlgProc(Window, const Message&) { return 0; }
long RemoveHouseDlgProc(Window, const Message&) { return 0; }
long AboutDlgProc(Window, const Message&) { return 0; }
int ShowHouseProperties(Window) { return 0; }
long HouseInfoPageProc(Window, const Message&) { return 0; }
long AgentInfoPageProc(Window, const Message&) { return 0; }
int OpenListingFile(Window) { return 0; }
int WriteListingFile(Window) { return 0; }
int SaveListingAs(Window) { return 0; }
void ProcessCDError(unsigned, Window) {}
// Must not be null: WriteRecoveryCopy passes the result straight to strlen.
const char* CurrentFilePath() { return ""; }
