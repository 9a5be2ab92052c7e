// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

/**
 * What a playing model or instance tells as its clips run: each end of a
 * clip played once, each new cycle of a looping clip, each event at a frame
 * of a clip (from {@link ClipList} mark lines or {@code defineEvent}).
 *
 * <p>The methods are called from {@code update}, on the calling thread, in
 * time order, once per occurrence (even when one update crosses several
 * cycles of a loop), with the pose set to that moment. {@code play},
 * {@code queue} and {@code crossFade} called from them take effect for the
 * rest of that update's time. An exception thrown from one stops the update
 * there and leaves {@code update}. A clip fading out and the clips of layers
 * report nothing.
 */
public interface PlaybackListener {
    /**
     * A looping clip ended a cycle and began the next.
     *
     * @param clip the clip's name
     */
    default void onLoop(String clip) {}

    /**
     * A clip played once reached its end, or a looping clip ended its cycle
     * with a clip queued behind it (which then starts).
     *
     * @param clip the clip's name
     */
    default void onEnd(String clip) {}

    /**
     * The playing clip reached a frame with an event.
     *
     * @param clip the clip's name
     * @param event the event's name
     */
    default void onEvent(String clip, String event) {}
}
