#pragma once
// The file choosers' last folder, kept in the options of the user logged in
// to session (GeneralOptions.FileChooserFolder), so the next run opens
// there too.

class TClientSession;

// Installs the choosers' store over session's options; it keeps nothing once
// session is gone.
void KeepChooserFolderInOptions(TClientSession &session);
