#pragma once

// The memo that modelChangeHash (model_hash.h) keeps in each document.

#include <cstdint>
#include <memory>

struct Document;
uint64_t modelChangeHash(const Document& doc);

// What modelChangeHash last found of one document's object list: the
// objects it saw, slot by slot, and their part of the signature. The next
// call over a list that holds the same objects in the same slots takes that
// part as it is; a list changed in some slots looks again at those only.
// Objects are told apart by their pointer and their owner, which the memo
// watches without keeping the objects alive. A copied document starts with
// an empty memo; a moved one takes the memo with its list (the list moved
// from is hashed without one). Safe to use from several threads.
class ObjectListMemo {
public:
    ObjectListMemo();
    ~ObjectListMemo();
    ObjectListMemo(const ObjectListMemo&);
    ObjectListMemo& operator=(const ObjectListMemo&);
    ObjectListMemo(ObjectListMemo&&) noexcept;
    ObjectListMemo& operator=(ObjectListMemo&&) noexcept;

private:
    friend uint64_t modelChangeHash(const Document& doc);
    struct State;
    std::unique_ptr<State> state_;
};
