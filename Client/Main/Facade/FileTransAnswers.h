#pragma once
// The answers to a transfer offer that every list of transfers gives: accept
// into the received-files folder, or save as through the folder picker or
// the save dialog. A cancelled dialog leaves the offer open.

#include "FileTransReads.h"

class QWidget;

// Accepts into savePath; without one the user picks the place as for a
// save as.
void AcceptFileTransOffer(TFileTransManager &manager, QWidget *parent, const TFileTransCopy &copy,
                          const QString &savePath, bool keepOfferedExtension);
// Tells the sender, asks where (a file's dialog starts in Documents under
// the offered name), and accepts there. keepOfferedExtension: a file's
// chosen name gets the offered extension (ForceOfferedExtension).
void SaveFileTransOfferAs(TFileTransManager &manager, QWidget *parent, const TFileTransCopy &copy,
                          bool keepOfferedExtension);
