// A sprite of the books: shows one row of the book sprite table.
#pragma once
#include "host/LayoutSprite.h"

class BookResource;

class BookSprite : public LayoutSprite {
public:
    static void* operator new(size_t bytes) noexcept;
    static void operator delete(void* p);

    explicit BookSprite(BookResource* resource);
    ~BookSprite() override;
    // Binds the sprite to `row`; a row whose layout slot is empty (or a row
    // outside the table) leaves it unbound (-1).
    void Create(int row);
    int GetRow() const { return currentRow; }

    BookResource* resource;
    int currentRow;
};
