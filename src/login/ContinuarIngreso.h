#pragma once
// The session opening once the main connection of a login attempt is open: the user check, the
// session's values, and the dressing of the main window through gfrmPrincipal.

class frmLogin;

// Entered with gbConectado true after Enter in the password box. A user who is refused stays
// in the login window (gbConectado false); a session that cannot be opened ends the program.
void ContinuarIngreso(frmLogin &login);
