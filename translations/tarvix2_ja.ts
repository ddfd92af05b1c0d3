<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>CameraViewTexts</name>
    <message>
        <source>The camera sees the right eye</source>
        <translation>カメラは右眼を映しています</translation>
    </message>
    <message>
        <source>The camera sees the left eye</source>
        <translation>カメラは左眼を映しています</translation>
    </message>
    <message>
        <source>Which eye does the camera see? Choose it below (it is kept); until then</source>
        <translation>カメラが映しているのはどちらの眼ですか? 下で選んでください (設定は保存されます)。選ぶまでは</translation>
    </message>
    <message>
        <source>%1, the picture mirrored: directions are the patient&apos;s, the patient&apos;s right on the picture&apos;s right.</source>
        <translation>%1、映像は鏡像です: 左右は患者の左右で、患者の右は映像の右に映ります。</translation>
    </message>
    <message>
        <source>%1, facing it: directions are the patient&apos;s, the patient&apos;s right on the picture&apos;s left.</source>
        <translation>%1、眼に向いています: 左右は患者の左右で、患者の右は映像の左に映ります。</translation>
    </message>
</context>
<context>
    <name>EyeFigures</name>
    <message>
        <source>right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>up</source>
        <translation>上眼瞼</translation>
    </message>
    <message>
        <source>down</source>
        <translation>下眼瞼</translation>
    </message>
    <message>
        <source>right-beating</source>
        <translation>右向き</translation>
    </message>
    <message>
        <source>left-beating</source>
        <translation>左向き</translation>
    </message>
    <message>
        <source>up-beating</source>
        <translation>上眼瞼向き</translation>
    </message>
    <message>
        <source>down-beating</source>
        <translation>下眼瞼向き</translation>
    </message>
    <message>
        <source>towards the right ear</source>
        <translation>右耳向き</translation>
    </message>
    <message>
        <source>towards the left ear</source>
        <translation>左耳向き</translation>
    </message>
    <message>
        <source>constant velocity</source>
        <translation>等速</translation>
    </message>
    <message>
        <source>increasing velocity</source>
        <translation>加速</translation>
    </message>
    <message>
        <source>decreasing velocity</source>
        <translation>減速</translation>
    </message>
    <message>
        <source>Pendular nystagmus, %1 per s</source>
        <translation>振子様眼振、毎秒 %1 回</translation>
    </message>
    <message>
        <source>%1- and %2-beating</source>
        <translation>%1・%2向き</translation>
    </message>
    <message>
        <source>torsional nystagmus %1</source>
        <translation>回旋性眼振 (%1)</translation>
    </message>
    <message>
        <source>%1, torsional %2</source>
        <translation>%1、回旋性 (%2)</translation>
    </message>
    <message>
        <source>No nystagmus</source>
        <translation>眼振なし</translation>
    </message>
    <message>
        <source>: no frames</source>
        <translation>: フレームがありません</translation>
    </message>
    <message>
        <source>deg/s</source>
        <translation>度/秒</translation>
    </message>
    <message>
        <source>px/s</source>
        <translation>px/秒</translation>
    </message>
    <message>
        <source>SPV (%1)</source>
        <translation>緩徐相速度 (%1)</translation>
    </message>
    <message>
        <source>Beating</source>
        <translation>向き</translation>
    </message>
    <message>
        <source>Beats/s</source>
        <translation>回/秒</translation>
    </message>
    <message>
        <source>Slow phase</source>
        <translation>緩徐相の形</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>欠損</translation>
    </message>
    <message>
        <source>Horizontal (+ right)</source>
        <translation>水平 (+ 右)</translation>
    </message>
    <message>
        <source>Vertical (+ up)</source>
        <translation>垂直 (+ 上)</translation>
    </message>
    <message>
        <source>Torsional (+ clockwise, deg/s)</source>
        <translation>回旋 (+ 時計回り, 度/秒)</translation>
    </message>
    <message>
        <source>Torsion not measured: %1. </source>
        <translation>回旋は測定できません: %1。</translation>
    </message>
    <message>
        <source>Pendular amplitude %1 %2 (peak, along its axis).</source>
        <translation>振子様の振幅 %1 %2 (軸に沿った片振幅)。</translation>
    </message>
    <message>
        <source>deg</source>
        <translation>度</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Slow-phase speed %1 %3 at the start of the stretch, %2 %3 at its end (%4 slow phases).</source>
        <translation>緩徐相速度: 区間の始め %1 %3、終わり %2 %3 (緩徐相 %4 個)。</translation>
    </message>
    <message>
        <source>no pupil found</source>
        <translation>瞳孔が見つかりません</translation>
    </message>
    <message>
        <source>the iris&apos;s outer edge was not found (light too dim, too little contrast between iris and sclera, or the iris hidden or out of the picture)</source>
        <translation>虹彩の外縁が見つかりません (照明が暗すぎる、虹彩と強膜のコントラストが低い、または虹彩が隠れているか画面外)</translation>
    </message>
    <message>
        <source>the iris&apos;s pattern did not match the reference frame&apos;s (too little iris texture seen: light too dim, a blurred or too small iris)</source>
        <translation>虹彩の模様が基準フレームと一致しません (虹彩の模様がよく見えない: 照明が暗すぎる、ぼけている、または虹彩が小さすぎる)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Degrees from the calibration on frames %1-%2 (targets at %3 deg): 1 deg is %4 px across and %5 px up and down near straight ahead.</source>
        <translation>度はフレーム %1-%2 の較正から (視標 %3 度): 正面付近で 1 度は水平 %4 px、垂直 %5 px です。</translation>
    </message>
    <message>
        <source>Degrees from the eye model (not calibrated): the iris, %1 px across, taken as %2 mm, the eye turning about a point %3 mm behind the pupil, straight ahead where the pupil is most of the time; 1 deg is %4 px near straight ahead. Expect up to about 10 % off; calibrate for better.</source>
        <translation>度は眼球モデルから (較正なし): 幅 %1 px の虹彩を %2 mm とし、眼は瞳孔の %3 mm 後ろの点を中心に回り、正面は瞳孔が最も長くいた位置です。正面付近で 1 度は %4 px。誤差は約 10 % までです。較正するとより正確になります。</translation>
    </message>
    <message>
        <source>No degrees: the iris could not be measured in this recording. Velocities are in pixels of the picture; calibrate to get degrees.</source>
        <translation>度なし: この録画では虹彩を測れませんでした。速度は映像のピクセル単位です。度を得るには較正してください。</translation>
    </message>
</context>
<context>
    <name>tarvix</name>
    <message>
        <source>

The list of recordings (Tarvix2list.txt) could not be saved. The recordings themselves are safe in their folder. The program tries again after every change, and recordings missing from the list are added at the next start.</source>
        <translation>録画のリスト (Tarvix2list.txt) を保存できませんでした。録画そのものはフォルダーに無事に残っています。変更のたびに保存し直し、リストにない録画は次の起動で追加されます。</translation>
    </message>
    <message>
        <source>The saving folder has too little free space for a recording (less than about 3 minutes of video).
Free some space or choose another saving folder, then press Start capture again.
Folder: </source>
        <translation>保存フォルダーの空き容量が録画には足りません (映像約 3 分未満)。
空きを作るか別の保存フォルダーを選んでから、もう一度 Start capture を押してください。
フォルダー: </translation>
    </message>
    <message>
        <source>The saving folder does not exist or cannot be reached (a disk that is not connected?).
Connect it or choose another saving folder, then press Start capture again.
Folder: </source>
        <translation>保存フォルダーがないか、届きません (ディスクが接続されていない?)。
接続するか別の保存フォルダーを選んでから、もう一度 Start capture を押してください。
フォルダー: </translation>
    </message>
    <message>
        <source>RECORDING STOPPED: the video file could not be written (</source>
        <translation>録画停止: 動画ファイルに書き込めませんでした (</translation>
    </message>
    <message>
        <source>).
What was recorded until then is kept and listed. Free some space before the next recording.</source>
        <translation>)。
それまでに録画された分は保存され、リストにあります。次の録画の前に空き容量を作ってください。</translation>
    </message>
    <message>
        <source>NO HEAD DATA from the motion board - the head figure is not moving</source>
        <translation>頭位データなし (モーションボード) - 頭の図は動いていません</translation>
    </message>
    <message>
        <source>NO HEAD DATA from the phone - the head figure is not moving</source>
        <translation>頭位データなし (スマートフォン) - 頭の図は動いていません</translation>
    </message>
    <message>
        <source>UNREADABLE HEAD DATA: the motion board sends unreadable data - the head figure is not moving</source>
        <translation>頭位データが読めません: モーションボードから読めないデータが届いています - 頭の図は動いていません</translation>
    </message>
    <message>
        <source>Could not move the file to the trash:
</source>
        <translation>ファイルをゴミ箱に移せませんでした:
</translation>
    </message>
    <message>
        <source>The recording did not start: the last recording is still being finished (a camera or disk that does not answer?).
Nothing is being recorded. Press Start capture again in a moment.</source>
        <translation>録画が始まりませんでした: 前の録画の終了処理がまだ続いています (カメラかディスクが応答しない?)。
何も録画されていません。少し待ってからもう一度 Start capture を押してください。</translation>
    </message>
    <message>
        <source>The camera picture did not start: the last camera reader has not ended yet.
The picture is not live. Press Start capture again in a moment.</source>
        <translation>カメラの映像が始まりませんでした: 前のカメラの読み取りがまだ終わっていません。
映像はライブではありません。少し待ってからもう一度 Start capture を押してください。</translation>
    </message>
    <message>
        <source>The recording cannot be played yet: the last playback has not ended.
Click the picture again in a moment.</source>
        <translation>録画をまだ再生できません: 前の再生が終わっていません。
少し待ってからもう一度映像をクリックしてください。</translation>
    </message>
    <message>
        <source>The file of this row is missing. Remove the row from the list?
</source>
        <translation>この行のファイルがありません。リストから行を削除しますか?
</translation>
    </message>
    <message>
        <source>No program to show the help page was found.
Open this file in a web browser:
</source>
        <translation>ヘルプページを表示するプログラムが見つかりませんでした。
このファイルをウェブブラウザーで開いてください:
</translation>
    </message>
    <message>
        <source>The new file could not be made (</source>
        <translation>新しいファイルを作れませんでした (</translation>
    </message>
    <message>
        <source>).
The original recording is unchanged and still listed.</source>
        <translation>)。
元の録画は変わらず、リストにあります。</translation>
    </message>
    <message>
        <source>The copy could not be saved:
</source>
        <translation>コピーを保存できませんでした:
</translation>
    </message>
    <message>
        <source>The last file operation has not ended yet; try again in a moment.</source>
        <translation>前のファイル操作がまだ終わっていません。少し待ってからもう一度試してください。</translation>
    </message>
    <message>
        <source>Writing the memo into </source>
        <translation>メモを書き込み中: </translation>
    </message>
    <message>
        <source>
The recording and its memo in the list are unchanged.</source>
        <translation>
録画とリストのメモは変わっていません。</translation>
    </message>
    <message>
        <source>Copying to </source>
        <translation>コピー中: </translation>
    </message>
    <message>
        <source>Nothing was recorded.
</source>
        <translation>何も録画されませんでした。
</translation>
    </message>
    <message>
        <source>
The recording was not added to the list.</source>
        <translation>
録画はリストに追加されていません。</translation>
    </message>
    <message>
        <source>No file name could be made in the saving folder (its path is too long).</source>
        <translation>保存フォルダーにファイル名を作れませんでした (パスが長すぎます)。</translation>
    </message>
    <message>
        <source>The camera did not open. Check the camera choice and that the camera is connected.</source>
        <translation>カメラが開きませんでした。カメラの選択と、カメラが接続されていることを確かめてください。</translation>
    </message>
    <message>
        <source>The video file could not be created. Check that the saving folder exists and that the disk has space.</source>
        <translation>動画ファイルを作れませんでした。保存フォルダーがあること、ディスクに空きがあることを確かめてください。</translation>
    </message>
    <message>
        <source>The camera&apos;s pictures do not fit the capture size in the settings, so none could be written.</source>
        <translation>カメラの映像が設定の録画サイズに合わないため、1 枚も書き込めませんでした。</translation>
    </message>
    <message>
        <source>The camera delivered no picture.</source>
        <translation>カメラから映像が届きませんでした。</translation>
    </message>
    <message>
        <source> recording(s) found in the recording folder were not in the list and have been added</source>
        <translation> 件の録画が録画フォルダーにあってリストになかったため、追加しました</translation>
    </message>
    <message>
        <source> cut short by a crash or power failure, made playable again</source>
        <translation> 件はクラッシュか停電で途切れていたものを再生できるように直しました</translation>
    </message>
    <message>
        <source>A backup is still copying. Wait until it has finished, then start the next one.</source>
        <translation>バックアップがまだコピー中です。終わるのを待ってから次を始めてください。</translation>
    </message>
    <message>
        <source>The path of this folder is too long (more than 199 bytes). Choose a folder with a shorter path.
</source>
        <translation>このフォルダーのパスが長すぎます (199 バイトを超えています)。短いパスのフォルダーを選んでください。
</translation>
    </message>
    <message>
        <source>the backup folder is no longer on the drive the backup started on (unplugged or unmounted?): nothing more was copied</source>
        <translation>バックアップフォルダーが、バックアップを始めたドライブ上にありません (抜かれたか、マウントが外れた?): それ以上はコピーしていません</translation>
    </message>
    <message>
        <source>The backup folder is on the same disk as the recordings:
</source>
        <translation>バックアップフォルダーが録画と同じディスクにあります:
</translation>
    </message>
    <message>
        <source>

A backup there does not protect the recordings if that disk fails. Is the backup drive connected?

OK: back up there anyway. Cancel: no backup.</source>
        <translation>

そのディスクが故障すると、そこへのバックアップでは録画を守れません。バックアップ用のドライブは接続されていますか?

OK: それでもそこへバックアップする。Cancel: バックアップしない。</translation>
    </message>
    <message>
        <source>The memo could not be written into the recording: </source>
        <translation>メモを録画に書き込めませんでした: </translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>ディスクがいっぱいです</translation>
    </message>
    <message>
        <source>the tags did not check out</source>
        <translation>タグを確かめられませんでした</translation>
    </message>
    <message>
        <source>the file is no longer there (another program removed or moved it meanwhile).</source>
        <translation>ファイルがもうありません (その間に別のプログラムが削除したか移動しました)。</translation>
    </message>
    <message>
        <source>another file took its name meanwhile. That file was left as it is.</source>
        <translation>その間に別のファイルがその名前になりました。そのファイルはそのままにしてあります。</translation>
    </message>
    <message>
        <source> recording(s) could NOT be copied to the backup folder:
</source>
        <translation> 件の録画をバックアップフォルダーにコピーできませんでした:
</translation>
    </message>
    <message>
        <source>

Check the backup drive (connected? free space?) and run the same backup again: files already copied are kept, only the missing ones are copied.</source>
        <translation>

バックアップ用のドライブを確かめて (接続されているか、空きがあるか) 同じバックアップをもう一度実行してください: コピー済みのファイルはそのままで、足りないものだけがコピーされます。</translation>
    </message>
    <message>
        <source>The memo is too long: at most </source>
        <translation>メモが長すぎます: 最大 </translation>
    </message>
    <message>
        <source> bytes (a Japanese character takes 3).</source>
        <translation> バイトです (日本語の文字は 1 文字 3 バイト)。</translation>
    </message>
    <message>
        <source>The memo cannot contain &quot;</source>
        <translation>メモには次の文字列を含められません: &quot;</translation>
    </message>
    <message>
        <source>The memo must be one line.</source>
        <translation>メモは 1 行にしてください。</translation>
    </message>
    <message>
        <source>The memo cannot contain control characters.</source>
        <translation>メモに制御文字は使えません。</translation>
    </message>
    <message>
        <source>The memo is not readable text (UTF-8).</source>
        <translation>メモが読める文字 (UTF-8) ではありません。</translation>
    </message>
</context>
<context>
    <name>tarvix::ConfigLoadResult</name>
    <message>
        <source> could not be written.</source>
        <translation> を書き込めませんでした。</translation>
    </message>
</context>
<context>
    <name>tarvix::EyeMovementWindow</name>
    <message>
        <source>Eye movement</source>
        <translation>眼振解析</translation>
    </message>
    <message>
        <source>&amp;Export CSV...</source>
        <translation>CSV 書き出し(&amp;E)...</translation>
    </message>
    <message>
        <source>Save &amp;PNG...</source>
        <translation>PNG 保存(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Calibrate on the review range...</source>
        <translation>範囲で較正(&amp;C)...</translation>
    </message>
    <message>
        <source>Remove calibra&amp;tion</source>
        <translation>較正を削除(&amp;T)</translation>
    </message>
    <message>
        <source>Show the &amp;review range only</source>
        <translation>範囲だけを表示(&amp;R)</translation>
    </message>
    <message>
        <source>Eye movement - %1 (analysing)</source>
        <translation>眼振解析 - %1 (解析中)</translation>
    </message>
    <message>
        <source>Analysing %1 ...</source>
        <translation>%1 を解析中...</translation>
    </message>
    <message>
        <source>Analysis stopped: the window was closed.</source>
        <translation>解析を止めました: ウィンドウが閉じられました。</translation>
    </message>
    <message>
        <source>Analysis stopped: Review was left.</source>
        <translation>解析を止めました: Review を離れました。</translation>
    </message>
    <message>
        <source>Eye movement - %1</source>
        <translation>眼振解析 - %1</translation>
    </message>
    <message>
        <source>No eye-movement trace: %1</source>
        <translation>眼球運動の記録がありません: %1</translation>
    </message>
    <message>
        <source>%1: %2 frames at %3 per s%4</source>
        <translation>%1: %2 フレーム、毎秒 %3 フレーム%4</translation>
    </message>
    <message>
        <source> (from the cache)</source>
        <translation> (キャッシュから)</translation>
    </message>
    <message>
        <source>Whole recording</source>
        <translation>録画全体</translation>
    </message>
    <message>
        <source>Review range (frames %1-%2)</source>
        <translation>範囲 (フレーム %1-%2)</translation>
    </message>
    <message>
        <source>Choose the frames of the calibration with the review range first.</source>
        <translation>先に位置バーの範囲で較正に使うフレームを選んでください。</translation>
    </message>
    <message>
        <source>The calibration could not be saved in %1.</source>
        <translation>較正を %1 に保存できませんでした。</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>較正</translation>
    </message>
    <message>
        <source>In the review range the patient looks straight ahead, then at targets the same angle to the right, left, up and down, holding each for a moment.

The targets&apos; angle from straight ahead, in degrees:</source>
        <translation>範囲の中で、患者は正面を見てから、同じ角度の右・左・上・下の視標をそれぞれ少しの間見ています。

視標の正面からの角度 (度):</translation>
    </message>
    <message>
        <source>No calibration: %1</source>
        <translation>較正できません: %1</translation>
    </message>
    <message>
        <source>The calibration could not be removed.</source>
        <translation>較正を削除できませんでした。</translation>
    </message>
    <message>
        <source>Export the trace as CSV</source>
        <translation>記録を CSV で書き出す</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV ファイル (*.csv)</translation>
    </message>
    <message>
        <source>The CSV file could not be written.</source>
        <translation>CSV ファイルを書き込めませんでした。</translation>
    </message>
    <message>
        <source>Save the plot as PNG</source>
        <translation>グラフを PNG で保存</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG 画像 (*.png)</translation>
    </message>
    <message>
        <source>The PNG file could not be written.</source>
        <translation>PNG ファイルを書き込めませんでした。</translation>
    </message>
    <message>
        <source>Eye movement - %1 (recording)</source>
        <translation>眼振解析 - %1 (録画中)</translation>
    </message>
    <message>
        <source>Recording %1: the live trace begins ...</source>
        <translation>録画中 %1: ライブ記録を開始しています...</translation>
    </message>
    <message>
        <source>Last %1 s, live (frames %2-%3)</source>
        <translation>直近 %1 秒、ライブ (フレーム %2-%3)</translation>
    </message>
    <message>
        <source>Recording %1: %2 frames traced live, %3 not traced (the trace was behind)</source>
        <translation>録画中 %1: %2 フレームをライブで追跡、%3 フレームは追跡できず (追跡が遅れたため)</translation>
    </message>
    <message>
        <source>The plots and the numbers over the slow phases are in degrees (per second) when the recording has a scale, in pixels of the picture without one. Grey: eye not found (blink, lost). Red: quick phases.</source>
        <translation>グラフと緩徐相の上の数値は、目盛りのある録画では度 (毎秒)、ない録画では映像のピクセルです。灰色: 眼が見つからない (瞬目、欠損)。赤: 急速相。</translation>
    </message>
    <message>
        <source>Eye: not set</source>
        <translation>眼: 未設定</translation>
    </message>
    <message>
        <source>Right eye</source>
        <translation>右眼</translation>
    </message>
    <message>
        <source>Left eye</source>
        <translation>左眼</translation>
    </message>
    <message>
        <source>Picture mirr&amp;ored</source>
        <translation>映像は鏡像(&amp;O)</translation>
    </message>
    <message>
        <source>Live trace of the frames stored so far: the plot of the last %1 min in pixels of the picture, the torsion and the figures of the last %2 s alone, in degrees from the eye model when the iris is measured. The whole recording is analysed when it stops.</source>
        <translation>これまでに保存されたフレームのライブ記録です: グラフは直近 %1 分を画像のピクセル単位で、回旋と数値は直近 %2 秒のみで、虹彩が測定できれば眼球モデルによる度単位です。録画を停止すると録画全体を解析します。</translation>
    </message>
</context>
<context>
    <name>tarvix::EyeTraceView</name>
    <message>
        <source>No trace yet</source>
        <translation>まだ記録がありません</translation>
    </message>
    <message>
        <source>Torsion: degrees, clockwise as the camera sees it (towards the patient&apos;s left ear) drawn up</source>
        <translation>回旋: 度、カメラから見て時計回り (患者の左耳向き) が上</translation>
    </message>
    <message>
        <source>Horizontal: degrees, towards the patient&apos;s right drawn up</source>
        <translation>水平: 度、患者の右向きが上</translation>
    </message>
    <message>
        <source>Horizontal: px of the picture (no scale), towards the patient&apos;s right (the picture&apos;s left) drawn up</source>
        <translation>水平: 映像の px (目盛りなし)、患者の右 (映像の左) 向きが上</translation>
    </message>
    <message>
        <source>Vertical: degrees, upwards drawn up</source>
        <translation>垂直: 度、上向きが上</translation>
    </message>
    <message>
        <source>Vertical: px of the picture (no scale), upwards drawn up</source>
        <translation>垂直: 映像の px (目盛りなし)、上向きが上</translation>
    </message>
    <message>
        <source>Torsion: degrees, clockwise as a camera facing the eye would see it (towards the patient&apos;s left ear; the mirrored picture&apos;s counter-clockwise) drawn up</source>
        <translation>回旋: 度、眼に向いたカメラから見て時計回り (患者の左耳向き、鏡像の映像では反時計回り) が上</translation>
    </message>
    <message>
        <source>Horizontal: px of the picture (no scale), towards the patient&apos;s right (the mirrored picture&apos;s right) drawn up</source>
        <translation>水平: 映像の px (目盛りなし)、患者の右 (鏡像の映像の右) 向きが上</translation>
    </message>
</context>
</TS>
