// A library that leaves a mark where it is loaded: the file "MARK" in the
// working folder, made as soon as the dynamic loader runs its code.
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveAMark()
{
    close(open("MARK", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}
