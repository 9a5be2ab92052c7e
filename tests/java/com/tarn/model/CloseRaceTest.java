// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * close() on one thread while others take turns inside every kind of call
 * of the same model, round after round: each racing call must complete or throw
 * IllegalStateException (and only once the close has begun), every call
 * after close() returned must throw it, and no call may reach freed native
 * memory (which crashes the JVM, or shows under -Xcheck:jni). The same for a
 * model and its instances closed in any order while each is in use. Then
 * the guard itself: a record is freed exactly once, never while a call or a
 * dependent still uses it.
 */
class CloseRaceTest {
    private static final int ROUNDS = 2000;
    private static ExecutorService pool;

    /** One kind of call on a model; each racing thread repeats one kind. */
    private interface Call<M> {
        void run(M model, int i);
    }

    @BeforeAll
    static void startPool() {
        pool = Executors.newFixedThreadPool(4);
    }

    @AfterAll
    static void stopPool() throws InterruptedException {
        pool.shutdownNow();
        pool.awaitTermination(10, TimeUnit.SECONDS);
    }

    /**
     * Rounds of: load, start one thread per call kind looping on it, close
     * after a random short while, check the outcome of every racing thread
     * and that every kind of call throws afterwards.
     */
    private static <M extends AutoCloseable> void race(Loader<M> load, List<Call<M>> calls) throws Exception {
        Random random = new Random(7);
        for (int round = 0; round < ROUNDS; round++) {
            M model = load.load();
            AtomicBoolean closing = new AtomicBoolean();
            CountDownLatch running = new CountDownLatch(calls.size());
            List<Future<?>> threads = new ArrayList<>();
            // Calls on one model must not overlap (the threading rule of the
            // library): the racing threads take turns among themselves, and
            // only close() comes from outside the turns, at any moment.
            Object turn = new Object();
            for (Call<M> call : calls) {
                threads.add(pool.submit(() -> {
                    running.countDown();
                    for (int i = 0;; i++) {
                        try {
                            synchronized (turn) {
                                call.run(model, i);
                            }
                        } catch (IllegalStateException e) {
                            assertTrue(e.getMessage().endsWith(" is closed"), e.getMessage());
                            assertTrue(closing.get(), "a call threw before the close began");
                            return null;
                        }
                    }
                }));
            }
            running.await();
            // From 0 to about 100 µs into the calls.
            long until = System.nanoTime() + random.nextInt(100_000);
            while (System.nanoTime() < until) Thread.onSpinWait();
            closing.set(true);
            model.close();
            for (Call<M> call : calls) {
                assertThrows(IllegalStateException.class, () -> call.run(model, 0));
            }
            for (Future<?> t : threads) t.get(10, TimeUnit.SECONDS);
            model.close();
        }
    }

    /** The queries both model classes share: bounds, sphere and frame. */
    private static void bounds(NativeModel m) {
        m.boundsMin();
        m.boundsMax();
        m.sphereCenter();
        m.sphereRadius();
        m.frame();
    }

    private interface Loader<M> {
        M load() throws IOException;
    }

    @Test
    void md2CallsRacingCloseCompleteOrThrow() throws Exception {
        byte[] file = ModelFiles.system("MD2/sydney.md2");
        Md2Model.Options options = new Md2Model.Options().shadows(true).backNormals(true);
        List<Call<Md2Model>> calls = new ArrayList<>();
        calls.add((m, i) -> {
            m.setFrame(i % m.frameCount());
            m.fill();
        });
        calls.add((m, i) -> {
            m.setAnimationTime(i * 0.013);
            m.fill();
            m.setShadowHeight(0.25f + (i & 1) * 0.25f);
            m.setShadowParameters(0.8f, 1 - (i & 1) * 0.5f);
        });
        calls.add((m, i) -> {
            m.positions();
            m.normals();
            m.backNormals();
            m.texCoords();
            m.shadowPositions();
            m.shadowColors();
        });
        calls.add((m, i) -> {
            bounds(m);
            m.frameCount();
            m.frameNames();
            m.animations();
            m.play(m.animations().get(i % m.animations().size()).name());
            m.textureNames();
            m.options();
        });
        race(() -> Md2Model.load(file, options), calls);
    }

    @Test
    void ms3dCallsRacingCloseCompleteOrThrow() throws Exception {
        byte[] file = ModelFiles.system("MS3D/Wuson.ms3d");
        Ms3dModel.Options options = new Ms3dModel.Options().shadows(true);
        List<Call<Ms3dModel>> calls = new ArrayList<>();
        calls.add((m, i) -> {
            m.setFrame(i % (m.lastFrame() + 1));
            m.fill();
        });
        calls.add((m, i) -> {
            m.setTime(i * 0.013);
            m.setScale(1 + (i & 1), 1);
            m.setShadowHeight(0.25f + (i & 1) * 0.25f);
            m.setShadowParameters(0.8f, 1 - (i & 1) * 0.5f);
            m.fill();
        });
        calls.add((m, i) -> {
            for (int g = 0; g < m.groupCount(); g++) {
                m.positions(g);
                m.normals(g);
                m.texCoords(g);
                m.shadowPositions(g);
                m.shadowColors(g);
            }
        });
        calls.add((m, i) -> {
            bounds(m);
            m.lastFrame();
            m.framesPerSecond();
            m.hasAnimation();
            m.materials();
            m.textureNames();
            m.transparencyMode();
            m.alphaRef();
            m.options();
        });
        race(() -> Ms3dModel.load(file, options), calls);
    }

    /**
     * Rounds of: a model and two instances, each driven by a thread of its own
     * (the model's thread also makes and closes instances of its own), then
     * the three closed in a random order at random moments. Every racing call
     * completes or throws IllegalStateException; the shared data must outlive
     * every call of every one of them.
     */
    private static <M extends NativeModel> void raceWithInstances(Loader<M> load, Call<M> modelCall,
            java.util.function.Function<M, NativeInstance> newInstance) throws Exception {
        Random random = new Random(11);
        for (int round = 0; round < ROUNDS / 2; round++) {
            M model = load.load();
            List<AutoCloseable> all = new ArrayList<>();
            all.add(model);
            all.add(newInstance.apply(model));
            all.add(newInstance.apply(model));
            CountDownLatch running = new CountDownLatch(all.size());
            List<Future<?>> threads = new ArrayList<>();
            for (AutoCloseable user : all) {
                threads.add(pool.submit(() -> {
                    running.countDown();
                    for (int i = 0;; i++) {
                        try {
                            if (user == model) {
                                modelCall.run(model, i);
                                if (i % 8 == 0) {
                                    try (NativeInstance own = newInstance.apply(model)) {
                                        own.setTime(i * 0.01);
                                        own.fill();
                                    }
                                }
                            } else {
                                NativeInstance instance = (NativeInstance) user;
                                instance.setTime(i * 0.013);
                                instance.fill();
                                instance.boundsMin();
                            }
                        } catch (IllegalStateException e) {
                            assertTrue(e.getMessage().endsWith(" is closed"), e.getMessage());
                            return null;
                        }
                    }
                }));
            }
            running.await();
            java.util.Collections.shuffle(all, random);
            for (AutoCloseable user : all) {
                long until = System.nanoTime() + random.nextInt(50_000);
                while (System.nanoTime() < until) Thread.onSpinWait();
                user.close();
            }
            for (Future<?> t : threads) t.get(10, TimeUnit.SECONDS);
        }
    }

    @Test
    void md2ModelAndInstancesClosedInAnyOrderWhileInUse() throws Exception {
        byte[] file = ModelFiles.system("MD2/sydney.md2");
        raceWithInstances(() -> Md2Model.load(file), (m, i) -> {
            m.setFrame(i % m.frameCount());
            m.fill();
        }, Md2Model::newInstance);
    }

    @Test
    void ms3dModelAndInstancesClosedInAnyOrderWhileInUse() throws Exception {
        byte[] file = ModelFiles.system("MS3D/Wuson.ms3d");
        raceWithInstances(() -> Ms3dModel.load(file), (m, i) -> {
            m.setFrame(i % (m.lastFrame() + 1));
            m.fill();
        }, Ms3dModel::newInstance);
    }

    /**
     * The guard over a fake record: threads enter and leave, a dependent
     * retains it, and close() comes in between; the record must be freed
     * once, after the last user left.
     */
    @Test
    void guardFreesOnceAfterTheLastUser() throws Exception {
        for (int round = 0; round < ROUNDS / 4; round++) {
            AtomicInteger inside = new AtomicInteger();
            AtomicInteger frees = new AtomicInteger();
            AtomicBoolean usedWhileFree = new AtomicBoolean();
            HandleGuard guard = new HandleGuard(42, h -> {
                assertEquals(42, h);
                if (inside.get() != 0) usedWhileFree.set(true);
                frees.incrementAndGet();
            }, "record");
            boolean dependent = (round & 1) == 0;
            if (dependent) guard.retain();
            CountDownLatch running = new CountDownLatch(3);
            List<Future<?>> threads = new ArrayList<>();
            for (int t = 0; t < 3; t++) {
                threads.add(pool.submit(() -> {
                    running.countDown();
                    for (;;) {
                        try {
                            guard.enter();
                        } catch (IllegalStateException e) {
                            return null;
                        }
                        inside.incrementAndGet();
                        if (frees.get() != 0) usedWhileFree.set(true);
                        inside.decrementAndGet();
                        guard.exit();
                    }
                }));
            }
            running.await();
            guard.close();
            guard.close();
            for (Future<?> t : threads) t.get(10, TimeUnit.SECONDS);
            assertEquals(dependent ? 0 : 1, frees.get(), "freed while a dependent holds it");
            assertThrows(IllegalStateException.class, guard::retain);
            if (dependent) guard.release();
            assertEquals(1, frees.get());
            assertTrue(!usedWhileFree.get(), "the record was used after it was freed");
        }
    }
}
