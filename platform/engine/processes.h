#pragma once
// Other processes on the same files: enough to tell a file a killed process left from one a
// running process is still busy with.

namespace pd {

/// This process's id.
long processId();

/// Whether no process of this id runs any more. One that cannot be asked about runs.
bool processGone(long pid);

}  // namespace pd
