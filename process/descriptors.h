// Small helpers for file descriptors handed to child processes.
#pragma once

#include <wx/string.h>

#include <string>

/// Moves a new descriptor above standard input, output and error, so that putting
/// those in place in a child never overwrites it. Returns the descriptor to use.
int AboveStandardStreams(int fd);

/// Closes a descriptor that may be -1 and sets it to -1.
void CloseFd(int& fd);

/// Both ends of a pipe, close-on-exec and above the standard streams.
struct Pipe
{
    int read = -1;
    int write = -1;
};

/// False when the pipe could not be made; ends that were made are set anyway.
bool MakePipe(Pipe& pipe);

/// True for the errors that mean no descriptor is left: this process's limit on open
/// files (EMFILE) or the system's (ENFILE).
bool IsDescriptorLimit(int error);
/// What the user is told when the limit on open files stops the work, instead of the
/// system's own words.
wxString DescriptorLimitText();
