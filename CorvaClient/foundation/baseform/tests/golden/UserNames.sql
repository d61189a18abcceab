2: select Username from useraccount
