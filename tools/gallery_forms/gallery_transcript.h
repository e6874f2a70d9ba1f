#pragma once
// A conversation transcript with a message of every kind: received and
// sent, group and room senders with their id links, an automatic reply, an
// unconfirmed message with its resend link, grey history, bubbles, pictures
// on disk and still loading, files, a transfer notice, a shared file,
// emotions, web links, several lines, a web visitor and a notice line.

class QWidget;
class TVTChatBox;

// Places the box on form at the design rectangle and fills it; atTop shows
// its beginning instead of following the end.
TVTChatBox *AddTranscript(QWidget *form, int x, int y, int width, int height, bool atTop);
