// hostcore's background servers: the file server (queued disc reads) and
// the load server (queued resource loads). A caller that waits in a loop of
// its own runs both once a turn so that what it waits for can finish. The
// stand-in reads and loads at once; it records each turn.
#pragma once

class FileServer {
public:
    static FileServer* Get();
    void Execute();
};

class LoadServer {
public:
    static LoadServer* Get();
    void Execute();
};
