#pragma once


namespace quortest {

// Watches every QObject made and destroyed while it lives, through Qt's object hooks (those a
// debugger's object inspector uses): a QObject destroyed on another thread than the one that
// made it is counted. Qt forbids destroying a QObject off its thread; such an object has crossed
// threads. One watch at a time.
class ObjectThreads
{
public:
    ObjectThreads();
    ~ObjectThreads();
    ObjectThreads(const ObjectThreads&) = delete;
    ObjectThreads& operator=(const ObjectThreads&) = delete;

    // How many objects made while it watched were destroyed off the thread that made them (their
    // class is no longer known then: only QObject's part is left).
    int DestroyedOffTheirThread() const;
};

} // namespace quortest
