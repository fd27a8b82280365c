# shellcheck shell=bash
# Sourced by scripts/run (and its test): runs the console and waits for every copy of
# it, the copies it restarts itself into included (the first start with a fresh
# database restarts twice).
#
# The first copy starts holding an exclusive flock on a lock file of the caller. The
# lock belongs to the open file, not to the process: every copy the console starts
# (its restarted copies, its players) inherits the open file, so the lock stays held
# from the first start until the last of them has ended, with no gap between an old
# copy and the next. Waiting for the lock is therefore exact, and the kernel wakes the
# waiter; nothing polls /proc. The players end with the console, so they never hold
# the lock longer than it lives.

# vsc_console_run LOCK PROGRAM [ARG...]: runs PROGRAM holding LOCK (a file, created
# when missing); answers its exit status once that first copy has ended.
vsc_console_run() {
  local lock=$1
  shift
  # fd 9 stays open across exec and is inherited by whatever the program starts.
  (
    exec 9>>"$lock" || exit 125
    flock --exclusive 9 || exit 125
    exec "$@"
  )
}

# vsc_console_wait LOCK: returns once no copy started by vsc_console_run holds LOCK.
vsc_console_wait() {
  flock --exclusive "$1" true
}
