// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.util.concurrent.atomic.AtomicInteger;

/**
 * Keeps a native record alive while anything uses it and frees it exactly
 * once, when it is closed and nothing uses it any more, whichever thread does
 * either.
 *
 * <p>The state is one int: bit 31 says the record is closed, bits 0-30 count
 * its users. A user is a call in progress ({@link #enter()} ... {@link #exit()}
 * around the native work of a public method) or a dependent object that needs
 * the record for as long as it lives ({@link #retain()} ... {@link #release()},
 * e.g. an instance of a model). {@link #close()} sets the closed bit; from then
 * on no one can become a user, and whoever leaves last (the closing thread
 * itself when there was no user) frees the record. So a call racing a close on
 * another thread either entered first and completes on live memory, or throws
 * {@link IllegalStateException}, and every call after the close throws it.
 *
 * <p>A call costs two uncontended atomic operations on the state and no
 * allocation.
 */
final class HandleGuard {
    /** Frees a native record. */
    interface Free {
        void free(long handle);
    }

    private static final int CLOSED = Integer.MIN_VALUE;

    private final AtomicInteger state = new AtomicInteger();
    private final long handle;
    private final Free free;
    private final String owner;

    /**
     * @param handle the record, open and without users
     * @param free frees the record; called once, by the last user after the close
     * @param owner what holds the record, for the message of a call after close (e.g. "Md2Model")
     */
    HandleGuard(long handle, Free free, String owner) {
        this.handle = handle;
        this.free = free;
        this.owner = owner;
    }

    /**
     * Becomes a user of the record for one call; pair it with {@link #exit()}
     * in a {@code finally} block.
     *
     * @return the record's handle, valid until the matching exit
     * @throws IllegalStateException when the record is closed
     */
    long enter() {
        for (;;) {
            int s = state.get();
            if (s < 0) throw closedException();
            // 2^31 - 1 users at once would need as many threads or dependents:
            // the count cannot reach the closed bit.
            if (state.compareAndSet(s, s + 1)) return handle;
        }
    }

    /** Ends a use begun by {@link #enter()} or {@link #retain()}; the last user after the close frees the record. */
    void exit() {
        if (state.decrementAndGet() == CLOSED) free.free(handle);
    }

    /**
     * Keeps the record alive for a dependent object until its
     * {@link #release()}, even after the record is closed.
     *
     * @return the record's handle, valid until the matching release
     * @throws IllegalStateException when the record is closed
     */
    long retain() {
        return enter();
    }

    /** Ends a {@link #retain()}. */
    void release() {
        exit();
    }

    /**
     * Throws when the record is closed: the check of a method that reaches no
     * native memory.
     *
     * @throws IllegalStateException when the record is closed
     */
    void check() {
        if (state.get() < 0) throw closedException();
    }

    /** Whether {@link #close()} has been called. */
    boolean closed() {
        return state.get() < 0;
    }

    /**
     * Closes the record: no one can enter or retain it any more. It is freed
     * now when nothing uses it, otherwise by the last user to leave. A second
     * close does nothing.
     */
    void close() {
        for (;;) {
            int s = state.get();
            if (s < 0) return;
            if (state.compareAndSet(s, s | CLOSED)) {
                if (s == 0) free.free(handle);
                return;
            }
        }
    }

    private IllegalStateException closedException() {
        return new IllegalStateException("the " + owner + " is closed");
    }
}
