#!/bin/sh
# Started as "/bin/sh info.sh" under the rule "sh /bin/sh".
echo "info.sh started by /bin/sh"
echo "script (argument): $0"
echo "further arguments: $#"
echo "working directory: $(pwd)"
echo "files here:"
ls -la
