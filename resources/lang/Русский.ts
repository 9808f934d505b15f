<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>About</name>
    <message>
        <source>%1 (beta)</source>
        <translation>%1 (бета)</translation>
    </message>
    <message>
        <source>About Quorvel</source>
        <translation>О программе Quorvel</translation>
    </message>
    <message>
        <source>Fold up die drawings easily!</source>
        <translation>Складывайте развёртки легко!</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
    <message>
        <source>© 2005-%1</source>
        <translation>© 2005-%1</translation>
    </message>
</context>
<context>
    <name>Camera</name>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>Center X</source>
        <translation>Центр X</translation>
    </message>
    <message>
        <source>Center Y</source>
        <translation>Центр Y</translation>
    </message>
    <message>
        <source>Center Z</source>
        <translation>Центр Z</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Field of view</source>
        <translation>Угол обзора</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Наклон</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Показывать сетку</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>Поворот</translation>
    </message>
</context>
<context>
    <name>Dieline Generator</name>
    <message>
        <source>A breakdown in protocol was detected (parsing error, invalid or unexpected responses, etc.)</source>
        <translation>Обнаружен сбой протокола (ошибка разбора, неверные или неожиданные ответы и т. п.)</translation>
    </message>
    <message>
        <source>An unknown error related to the remote content was detected</source>
        <translation>Обнаружена неизвестная ошибка, связанная с удалённым содержимым</translation>
    </message>
    <message>
        <source>An unknown network - related error was detected</source>
        <translation>Обнаружена неизвестная сетевая ошибка</translation>
    </message>
    <message>
        <source>An unknown proxy - related error was detected</source>
        <translation>Обнаружена неизвестная ошибка прокси-сервера</translation>
    </message>
    <message>
        <source>Failed to parse layout downloaded from server. Please contact support.</source>
        <translation>Не удалось разобрать макет, загруженный с сервера. Обратитесь в службу поддержки.</translation>
    </message>
    <message>
        <source>Failed to parse server data</source>
        <translation>Не удалось разобрать данные сервера</translation>
    </message>
    <message>
        <source>Invalid generator entry: %1</source>
        <translation>Неверная запись генератора: %1</translation>
    </message>
    <message>
        <source>The Network Access API cannot honor the request because the protocol is not known</source>
        <translation>Сетевой интерфейс не может выполнить запрос, так как протокол неизвестен</translation>
    </message>
    <message>
        <source>The SSL / TLS handshake failed and the encrypted channel could not be established.The sslErrors() signal should have been emitted</source>
        <translation>Согласование SSL / TLS не удалось, зашифрованный канал не установлен. Должен был прийти сигнал sslErrors()</translation>
    </message>
    <message>
        <source>The access to the remote content was denied (similar to HTTP error 401)</source>
        <translation>Доступ к удалённому содержимому запрещён (аналогично ошибке HTTP 401)</translation>
    </message>
    <message>
        <source>The connection to the proxy server was refused (the proxy server is not accepting requests)</source>
        <translation>Прокси-сервер отклонил соединение (прокси-сервер не принимает запросы)</translation>
    </message>
    <message>
        <source>The connection to the proxy timed out or the proxy did not reply in time to the request sent</source>
        <translation>Истекло время ожидания соединения с прокси-сервером, или прокси-сервер не ответил на запрос вовремя</translation>
    </message>
    <message>
        <source>The connection to the remote server timed out</source>
        <translation>Истекло время ожидания соединения с удалённым сервером</translation>
    </message>
    <message>
        <source>The connection was broken due to disconnection from the network, however the system has initiated roaming to another access point.The request should be resubmitted and will be processed as soon as the connection is re-established.</source>
        <translation>Соединение прервано из-за отключения от сети, но система начала переход к другой точке доступа. Запрос нужно отправить ещё раз, он будет обработан, как только соединение восстановится.</translation>
    </message>
    <message>
        <source>The operation was canceled via calls to abort() or close() before it was finished</source>
        <translation>Операция отменена вызовом abort() или close() до её завершения</translation>
    </message>
    <message>
        <source>The proxy host name was not found (invalid proxy hostname)</source>
        <translation>Имя узла прокси-сервера не найдено (неверное имя прокси-сервера)</translation>
    </message>
    <message>
        <source>The proxy requires authentication in order to honour the request but did not accept any credentials offered (if any)</source>
        <translation>Прокси-сервер требует аутентификации для выполнения запроса, но не принял предложенные учётные данные (если они были)</translation>
    </message>
    <message>
        <source>The proxy server closed the connection prematurely, before the entire reply was received and processed</source>
        <translation>Прокси-сервер закрыл соединение раньше времени, до того как весь ответ был получен и обработан</translation>
    </message>
    <message>
        <source>The remote content was not found at the server (similar to HTTP error 404)</source>
        <translation>Удалённое содержимое не найдено на сервере (аналогично ошибке HTTP 404)</translation>
    </message>
    <message>
        <source>The remote host name was not found (invalid hostname)</source>
        <translation>Имя удалённого узла не найдено (неверное имя узла)</translation>
    </message>
    <message>
        <source>The remote server closed the connection prematurely, before the entire reply was received and processed</source>
        <translation>Удалённый сервер закрыл соединение раньше времени, до того как весь ответ был получен и обработан</translation>
    </message>
    <message>
        <source>The remote server refused the connection (the server is not accepting requests)</source>
        <translation>Удалённый сервер отклонил соединение (сервер не принимает запросы)</translation>
    </message>
    <message>
        <source>The remote server requires authentication to serve the content but the credentials provided were not accepted (if any)</source>
        <translation>Удалённый сервер требует аутентификации для выдачи содержимого, но не принял предоставленные учётные данные (если они были)</translation>
    </message>
    <message>
        <source>The request needed to be sent again, but this failed for example because the upload data could not be read a second time</source>
        <translation>Запрос нужно было отправить повторно, но это не удалось, например, потому что передаваемые данные не удалось прочитать второй раз</translation>
    </message>
    <message>
        <source>The requested operation is invalid for this protocol</source>
        <translation>Запрошенная операция недопустима для этого протокола</translation>
    </message>
    <message>
        <source>Unknown network error, code is %1</source>
        <translation>Неизвестная сетевая ошибка, код %1</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Без названия</translation>
    </message>
</context>
<context>
    <name>Dielines</name>
    <message>
        <source>%1 (EPS file)</source>
        <translation>%1 (файл EPS)</translation>
    </message>
    <message>
        <source>%1 (File Package)</source>
        <translation>%1 (пакет файлов)</translation>
    </message>
    <message>
        <source>%1 (JSON file)</source>
        <translation>%1 (файл JSON)</translation>
    </message>
    <message>
        <source>%1 can&apos;t save dielines.</source>
        <translation>%1 не поддерживает сохранение развёрток.</translation>
    </message>
    <message>
        <source>Click here to connect to Adobe Illustrator</source>
        <translation>Нажмите, чтобы подключиться к Adobe Illustrator</translation>
    </message>
    <message>
        <source>Connect...</source>
        <translation>Подключить...</translation>
    </message>
    <message>
        <source>Connected applications</source>
        <translation>Подключённые приложения</translation>
    </message>
    <message>
        <source>Connected applications - not found</source>
        <translation>Подключённые приложения - не найдены</translation>
    </message>
    <message>
        <source>Dieline %1 was written to the folder %2</source>
        <translation>Развёртка %1 записана в папку %2</translation>
    </message>
    <message>
        <source>EPS file</source>
        <translation>Файл EPS</translation>
    </message>
    <message>
        <source>Failed to save dieline</source>
        <translation>Не удалось сохранить развёртку</translation>
    </message>
    <message>
        <source>File Package</source>
        <translation>Пакет файлов</translation>
    </message>
    <message>
        <source>File package written</source>
        <translation>Пакет файлов записан</translation>
    </message>
    <message>
        <source>Flat Sheet</source>
        <translation>Плоский лист</translation>
    </message>
    <message>
        <source>Getting dieline from %1</source>
        <translation>Получение развёртки из %1</translation>
    </message>
    <message>
        <source>JSON file</source>
        <translation>Файл JSON</translation>
    </message>
    <message>
        <source>Last used source</source>
        <translation>Последний источник</translation>
    </message>
    <message>
        <source>Last used target</source>
        <translation>Последнее назначение</translation>
    </message>
    <message>
        <source>Line %1: a clone (&apos;use&apos; element) refers to nothing: it has no &apos;href&apos;</source>
        <translation>Строка %1: клон (элемент «use») ни на что не ссылается: у него нет «href»</translation>
    </message>
    <message>
        <source>Line %1: clones of clones (&apos;use&apos; elements) are chained more than %2 deep</source>
        <translation>Строка %1: клоны клонов (элементы «use») вложены глубже %2 уровней</translation>
    </message>
    <message>
        <source>Line %1: the clone (&apos;use&apos; element) of &apos;#%2&apos; is inside the element it refers to: the clones form a cycle</source>
        <translation>Строка %1: клон (элемент «use») «#%2» находится внутри элемента, на который ссылается: клоны образуют цикл</translation>
    </message>
    <message>
        <source>Line %1: the clone (&apos;use&apos; element) of &apos;#%2&apos; refers to nothing: the file has no element of that id</source>
        <translation>Строка %1: клон (элемент «use») «#%2» ни на что не ссылается: в файле нет элемента с таким id</translation>
    </message>
    <message>
        <source>Line %1: the clone (&apos;use&apos; element) of &apos;%2&apos; refers to another file, which is not read</source>
        <translation>Строка %1: клон (элемент «use») «%2» ссылается на другой файл, который не читается</translation>
    </message>
    <message>
        <source>Line %1: the clones (&apos;use&apos; elements) nest the drawing more than %2 elements deep</source>
        <translation>Строка %1: клоны (элементы «use») вкладывают элементы чертежа глубже %2 уровней</translation>
    </message>
    <message>
        <source>Online Generator</source>
        <translation>Онлайн-генератор</translation>
    </message>
    <message>
        <source>Other sources</source>
        <translation>Другие источники</translation>
    </message>
    <message>
        <source>Other targets</source>
        <translation>Другие назначения</translation>
    </message>
    <message>
        <source>Pizza Box</source>
        <translation>Коробка для пиццы</translation>
    </message>
    <message>
        <source>Requesting %1 name...</source>
        <translation>Запрос имени (%1)...</translation>
    </message>
    <message>
        <source>Requesting folder...</source>
        <translation>Запрос папки...</translation>
    </message>
    <message>
        <source>SVG file &apos;%1&apos;: %2 &apos;%3&apos; element(s), the first on line %4, are not read: what they draw is no part of the dieline</source>
        <translation>Файл SVG «%1»: элементы «%3» (%2, первый в строке %4) не читаются: то, что они рисуют, не входит в развёртку</translation>
    </message>
    <message>
        <source>Sample Dielines</source>
        <translation>Образцы развёрток</translation>
    </message>
    <message>
        <source>Select %1</source>
        <translation>Выбор: %1</translation>
    </message>
    <message>
        <source>Select Package Folder</source>
        <translation>Выберите папку пакета</translation>
    </message>
    <message>
        <source>Select Source</source>
        <translation>Выберите источник</translation>
    </message>
    <message>
        <source>Select Target</source>
        <translation>Выберите назначение</translation>
    </message>
    <message>
        <source>Sending dieline %1 to %2</source>
        <translation>Отправка развёртки %1 в %2</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Unknown: %1</source>
        <translation>Неизвестно: %1</translation>
    </message>
    <message>
        <source>Updating %1 with a dieline from %2</source>
        <translation>Обновление %1 развёрткой из %2</translation>
    </message>
</context>
<context>
    <name>EPS Exporter</name>
    <message>
        <source>EPS exporter can&apos;t load data.</source>
        <translation>Модуль экспорта EPS не может загрузить данные.</translation>
    </message>
    <message>
        <source>Element construction failed</source>
        <translation>Не удалось построить элемент</translation>
    </message>
    <message>
        <source>Failed to save EPS</source>
        <translation>Не удалось сохранить EPS</translation>
    </message>
</context>
<context>
    <name>Editor</name>
    <message>
        <source>Add &apos;%1&apos; here</source>
        <comment>Anchor</comment>
        <translation>Добавить «%1» сюда</translation>
    </message>
    <message>
        <source>Anchor</source>
        <translation>Якорь</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Animation order or rules here</source>
        <translation>Порядок или правила анимации</translation>
    </message>
    <message>
        <source>Animation rules</source>
        <translation>Правила анимации</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>ЗАД</translation>
    </message>
    <message>
        <source>BOTTOM</source>
        <translation>ДНО</translation>
    </message>
    <message>
        <source>Back</source>
        <comment>Anchor</comment>
        <translation>Зад</translation>
    </message>
    <message>
        <source>Bottom</source>
        <comment>Anchor</comment>
        <translation>Дно</translation>
    </message>
    <message>
        <source>Click dieline elements to configure</source>
        <translation>Щёлкните элементы развёртки, чтобы настроить их</translation>
    </message>
    <message>
        <source>Crease Line</source>
        <translation>Линия сгиба</translation>
    </message>
    <message>
        <source>FRONT</source>
        <translation>ПЕРЕД</translation>
    </message>
    <message>
        <source>Front</source>
        <comment>Anchor</comment>
        <translation>Перед</translation>
    </message>
    <message>
        <source>Move &apos;%1&apos; here</source>
        <comment>Anchor</comment>
        <translation>Переместить «%1» сюда</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Nothing is selected in the scene</source>
        <translation>Ничего не выбрано в сцене</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Проблемы</translation>
    </message>
    <message>
        <source>Processing the dieline...</source>
        <translation>Обработка развёртки...</translation>
    </message>
    <message>
        <source>Read more about animation...</source>
        <translation>Подробнее об анимации...</translation>
    </message>
    <message>
        <source>Read more...</source>
        <translation>Подробнее...</translation>
    </message>
    <message>
        <source>Remove &apos;%1&apos;</source>
        <comment>Anchor</comment>
        <translation>Удалить «%1»</translation>
    </message>
    <message>
        <source>Switch to 3D</source>
        <translation>Перейти в 3D</translation>
    </message>
    <message>
        <source>TOP</source>
        <translation>ВЕРХ</translation>
    </message>
    <message>
        <source>The page about the fold animation could not be opened. Its address:</source>
        <translation>Не удалось открыть страницу об анимации сгибов. Её адрес:</translation>
    </message>
    <message>
        <source>The page about this problem could not be opened. Its address:</source>
        <translation>Не удалось открыть страницу об этой проблеме. Её адрес:</translation>
    </message>
    <message>
        <source>Top</source>
        <comment>Anchor</comment>
        <translation>Верх</translation>
    </message>
    <message>
        <source>Type anchor parameters here</source>
        <translation>Введите параметры якоря</translation>
    </message>
    <message>
        <source>Type shortcut name here</source>
        <translation>Введите краткое имя</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Can&apos;t get data for element</source>
        <translation>Не удаётся получить данные элемента</translation>
    </message>
    <message>
        <source>Can&apos;t get the snapshot of the selected element</source>
        <translation>Не удаётся получить снимок выбранного элемента</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Creating %1 exporter</source>
        <translation>Создание модуля экспорта %1</translation>
    </message>
    <message>
        <source>Drawing the page&apos;s picture of the model</source>
        <translation>Рисование изображения модели для страницы</translation>
    </message>
    <message>
        <source>Embedding U3D to a PDF file</source>
        <translation>Встраивание U3D в файл PDF</translation>
    </message>
    <message>
        <source>Error exporting &apos;%1&apos;:
%2</source>
        <translation>Ошибка экспорта «%1»:
%2</translation>
    </message>
    <message>
        <source>Error saving file &apos;%1&apos;: it would leave the folder &apos;%2&apos;</source>
        <translation>Ошибка сохранения файла «%1»: он оказался бы за пределами папки «%2»</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Export Animated Model</source>
        <translation>Экспорт анимированной модели</translation>
    </message>
    <message>
        <source>Export Failed</source>
        <translation>Ошибка экспорта</translation>
    </message>
    <message>
        <source>Export Static Scene</source>
        <translation>Экспорт статической сцены</translation>
    </message>
    <message>
        <source>Export finished</source>
        <translation>Экспорт завершён</translation>
    </message>
    <message>
        <source>Exporting &apos;%1&apos;</source>
        <translation>Экспорт «%1»</translation>
    </message>
    <message>
        <source>Exporting camera</source>
        <translation>Экспорт камеры</translation>
    </message>
    <message>
        <source>Exporting elements</source>
        <translation>Экспорт элементов</translation>
    </message>
    <message>
        <source>Exporting scene params</source>
        <translation>Экспорт параметров сцены</translation>
    </message>
    <message>
        <source>Exporting scene...</source>
        <translation>Экспорт сцены...</translation>
    </message>
    <message>
        <source>Exporting the scene to U3D format</source>
        <translation>Экспорт сцены в формат U3D</translation>
    </message>
    <message>
        <source>Exporting to %1</source>
        <translation>Экспорт в %1</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>Экспорт...</translation>
    </message>
    <message>
        <source>Generating Collada file</source>
        <translation>Создание файла Collada</translation>
    </message>
    <message>
        <source>Generating OBJ file</source>
        <translation>Создание файла OBJ</translation>
    </message>
    <message>
        <source>Generating U3D file</source>
        <translation>Создание файла U3D</translation>
    </message>
    <message>
        <source>Left out %1 triangles that name missing vertices</source>
        <translation>Пропущено треугольников с отсутствующими вершинами: %1</translation>
    </message>
    <message>
        <source>No element is provided</source>
        <translation>Элемент не указан</translation>
    </message>
    <message>
        <source>Nothing is selected</source>
        <translation>Ничего не выбрано</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Render Scene</source>
        <translation>Рендеринг сцены</translation>
    </message>
    <message>
        <source>Saving file &apos;%1&apos;...</source>
        <translation>Сохранение файла «%1»...</translation>
    </message>
    <message>
        <source>Saving output</source>
        <translation>Сохранение результата</translation>
    </message>
    <message>
        <source>The 3D PDF document is made</source>
        <translation>Документ 3D PDF собран</translation>
    </message>
    <message>
        <source>The U3D content is made, getting it for embedding</source>
        <translation>Содержимое U3D создано, подготовка его для встраивания</translation>
    </message>
    <message>
        <source>The folded model of &apos;%1&apos; holds numbers out of range: its dieline is far larger or smaller than a real one. Nothing was exported.</source>
        <translation>Сложенная модель «%1» содержит числа вне допустимого диапазона: её развёртка намного больше или меньше настоящей. Ничего не экспортировано.</translation>
    </message>
    <message>
        <source>This exporter does not support animation</source>
        <translation>Этот модуль экспорта не поддерживает анимацию</translation>
    </message>
    <message>
        <source>Unable to find exporter to &apos;%1&apos; format</source>
        <translation>Не найден модуль экспорта в формат «%1»</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>done</source>
        <translation>готово</translation>
    </message>
</context>
<context>
    <name>File Package</name>
    <message>
        <source>Failed to export SVG file</source>
        <translation>Не удалось экспортировать файл SVG</translation>
    </message>
    <message>
        <source>Failed to import SVG file</source>
        <translation>Не удалось импортировать файл SVG</translation>
    </message>
    <message>
        <source>Failed to load file package</source>
        <translation>Не удалось загрузить пакет файлов</translation>
    </message>
    <message>
        <source>Failed to save file package</source>
        <translation>Не удалось сохранить пакет файлов</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>%1 is unknown to the meta system.</source>
        <translation>Тип %1 неизвестен.</translation>
    </message>
    <message>
        <source>Can not convert models while reading, this should be handled by version upgrader. Expected model &apos;%1&apos;, got &apos;%2&apos;</source>
        <translation>Модели не преобразуются при чтении: ожидалась модель «%1», а получена «%2»</translation>
    </message>
    <message>
        <source>Can not retrieve QMetaObject for given type.</source>
        <translation>Для этого типа нет описания.</translation>
    </message>
    <message>
        <source>Can&apos;t create the folder &apos;%1&apos;: %2.</source>
        <translation>Не удалось создать папку «%1»: %2.</translation>
    </message>
    <message>
        <source>Can&apos;t find a free name for &apos;%1&apos;: %2.</source>
        <translation>Не удалось подобрать свободное имя для «%1»: %2.</translation>
    </message>
    <message>
        <source>Can&apos;t open the file &apos;%1&apos; for reading: %2.</source>
        <translation>Не удалось открыть файл «%1» для чтения: %2.</translation>
    </message>
    <message>
        <source>Can&apos;t open the file &apos;%1&apos; for writing: %2.</source>
        <translation>Не удалось открыть файл «%1» для записи: %2.</translation>
    </message>
    <message>
        <source>Can&apos;t remove the file &apos;%1&apos;: %2.</source>
        <translation>Не удалось удалить файл «%1»: %2.</translation>
    </message>
    <message>
        <source>Can&apos;t rename the file &apos;%1&apos;: %2.</source>
        <translation>Не удалось переименовать файл «%1»: %2.</translation>
    </message>
    <message>
        <source>Can&apos;t write the file &apos;%1&apos;: %2.</source>
        <translation>Не удалось записать файл «%1»: %2.</translation>
    </message>
    <message>
        <source>Can&apos;t write to &apos;%1&apos;: %2.</source>
        <translation>Не удалось записать в «%1»: %2.</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>Устройство или ресурс занято</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Превышена дисковая квота</translation>
    </message>
    <message>
        <source>Document loading failed due to type mismatch, loading &apos;%1&apos; with data from &apos;%2&apos;</source>
        <translation>Документ не загружен: типы не совпадают, загружается «%1», а данные от «%2»</translation>
    </message>
    <message>
        <source>Every item of sub-models list must have proper model type entry.</source>
        <translation>У каждого элемента списка вложенных моделей должен быть указан тип модели.</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Файл уже существует</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Слишком длинное имя файла</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>Файл слишком велик</translation>
    </message>
    <message>
        <source>Filename refers to a directory</source>
        <translation>Это имя папки</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Ошибка ввода-вывода</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Это папка</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>На устройстве не осталось свободного места</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Нет такого файла или папки</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Это не папка</translation>
    </message>
    <message>
        <source>Object construction failed.</source>
        <translation>Не удалось создать объект.</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Операция не позволена</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Отказано в доступе</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Файловая система доступна только для чтения</translation>
    </message>
    <message>
        <source>The document data is damaged or incomplete: %1 (at byte %2).</source>
        <translation>Данные документа повреждены или неполны: %1 (байт %2).</translation>
    </message>
    <message>
        <source>The project&apos;s element list holds an object of type &apos;%1&apos;; it may hold elements only.</source>
        <translation>В списке элементов проекта есть объект типа «%1»; там могут быть только элементы.</translation>
    </message>
    <message>
        <source>There is no converter available for the required outdated preset format %1.</source>
        <translation>Нет преобразования для формата %1.</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Слишком много уровней символических ссылок</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Слишком много открытых файлов</translation>
    </message>
    <message>
        <source>a value type name of %1 bytes</source>
        <translation>имя типа значения длиной %1 байт</translation>
    </message>
    <message>
        <source>a value type name without its end</source>
        <translation>имя типа значения без окончания</translation>
    </message>
    <message>
        <source>corrupt data</source>
        <translation>данные испорчены</translation>
    </message>
    <message>
        <source>file to open is a directory</source>
        <translation>это папка, а не файл</translation>
    </message>
    <message>
        <source>it is a file, not a folder</source>
        <translation>это файл, а не папка</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>the %1 names tried are all taken</source>
        <translation>все %1 испробованных имён уже заняты</translation>
    </message>
    <message>
        <source>the first %1 names are all taken</source>
        <translation>все первые %1 имён уже заняты</translation>
    </message>
    <message>
        <source>the system gave no reason</source>
        <translation>система не сообщила причину</translation>
    </message>
    <message>
        <source>the values are nested too deeply</source>
        <translation>значения вложены слишком глубоко</translation>
    </message>
    <message>
        <source>unexpected end of data</source>
        <translation>данные обрываются</translation>
    </message>
    <message>
        <source>unknown value type &apos;%1&apos;</source>
        <translation>неизвестный тип значения «%1»</translation>
    </message>
    <message>
        <source>unsupported value type %1</source>
        <translation>неподдерживаемый тип значения %1</translation>
    </message>
    <message>
        <source>unsupported value type &apos;%1&apos;</source>
        <translation>неподдерживаемый тип значения «%1»</translation>
    </message>
    <message>
        <source>value type &apos;%1&apos; cannot be read</source>
        <translation>значение типа «%1» не читается</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>«%1»</translation>
    </message>
</context>
<context>
    <name>Generator</name>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Configure %1 %2 Dieline</source>
        <translation>Настройка развёртки %1 %2</translation>
    </message>
    <message>
        <source>ERROR
LOADING
IMAGE</source>
        <translation>ОШИБКА
ЗАГРУЗКИ
ИЗОБРАЖЕНИЯ</translation>
    </message>
    <message>
        <source>ERROR LOADING PREVIEW</source>
        <translation>ОШИБКА ЗАГРУЗКИ ПРЕВЬЮ</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Error %1: %2</source>
        <translation>Ошибка %1: %2</translation>
    </message>
    <message>
        <source>Error 200: the reply is not JSON</source>
        <translation>Ошибка 200: ответ не в формате JSON</translation>
    </message>
    <message>
        <source>Error 200: the reply is not a list</source>
        <translation>Ошибка 200: ответ не является списком</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Избранное</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>Отражение</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <comment>Flip</comment>
        <translation>По горизонтали</translation>
    </message>
    <message>
        <source>Loading dielines...</source>
        <translation>Загрузка развёрток...</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <source>Online Dieline Generator</source>
        <translation>Онлайн-генератор развёрток</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Бумага</translation>
    </message>
    <message>
        <source>Paper Thickness</source>
        <translation>Толщина бумаги</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Предустановка</translation>
    </message>
    <message>
        <source>Select Dieline</source>
        <translation>Выбор развёртки</translation>
    </message>
    <message>
        <source>Show paper presets menu</source>
        <translation>Показать меню предустановок бумаги</translation>
    </message>
    <message>
        <source>Side texture</source>
        <translation>Текстура торца</translation>
    </message>
    <message>
        <source>Side texture tint</source>
        <translation>Оттенок текстуры торца</translation>
    </message>
    <message>
        <source>Unknown error. Make sure your Internet connection works fine and try again</source>
        <translation>Неизвестная ошибка. Проверьте подключение к Интернету и попробуйте снова</translation>
    </message>
    <message>
        <source>Unkown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Vertical</source>
        <comment>Flip</comment>
        <translation>По вертикали</translation>
    </message>
</context>
<context>
    <name>Illustrator</name>
    <message>
        <source>Communication failed</source>
        <translation>Ошибка связи</translation>
    </message>
    <message>
        <source>Communication with the Illustrator instance failed</source>
        <translation>Не удалось связаться с Illustrator</translation>
    </message>
    <message>
        <source>Failed to receive exact error from Illustrator</source>
        <translation>Не удалось получить от Illustrator точное описание ошибки</translation>
    </message>
    <message>
        <source>Failed to send dieline</source>
        <translation>Не удалось отправить развёртку</translation>
    </message>
    <message>
        <source>No die-drawing found</source>
        <translation>Чертёж развёртки не найден</translation>
    </message>
    <message>
        <source>Plugin version mismatch: plugin version is &apos;%1&apos;, Quorvel version is &apos;%2&apos;. Reinstall plugins to fix this.</source>
        <translation>Версии не совпадают: версия плагина «%1», версия Quorvel «%2». Чтобы это исправить, переустановите плагины.</translation>
    </message>
    <message>
        <source>Specified Illustrator instance is not available anymore</source>
        <translation>Указанный экземпляр Illustrator больше недоступен</translation>
    </message>
    <message>
        <source>There is no Quorvel layer in the Illustrator document</source>
        <translation>В документе Illustrator нет слоя Quorvel</translation>
    </message>
    <message>
        <source>There is no document in Illustrator</source>
        <translation>В Illustrator не открыт ни один документ</translation>
    </message>
    <message>
        <source>There is no element to send.</source>
        <translation>Нет элемента для отправки.</translation>
    </message>
    <message>
        <source>There is no path in the Illustrator layer for Quorvel</source>
        <translation>В слое Illustrator для Quorvel нет ни одного контура</translation>
    </message>
</context>
<context>
    <name>Installer</name>
    <message>
        <source>&lt;p&gt;Quorvel has successfully configured the plugins for Adobe Illustrators you selected.&lt;br/&gt;&lt;br/&gt;Now you can run Illustrator and use the buttons at the bottom right corner of Quorvel preview to interact with it.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Quorvel настроил плагины для выбранных вами Adobe Illustrator.&lt;br/&gt;&lt;br/&gt;Теперь можно запустить Illustrator и работать с ним кнопками в правом нижнем углу просмотра Quorvel.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p&gt;Quorvel is about to install Adobe Illustrator plugins.&lt;/p&gt;&lt;br/&gt;&lt;p&gt;You may be prompted to give administrative privileges to Quorvel to perform this operation. Please do so as otherwise the plugins will not be installed.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Quorvel собирается установить плагины для Adobe Illustrator.&lt;/p&gt;&lt;br/&gt;&lt;p&gt;Возможно, система попросит предоставить Quorvel права администратора для этой операции. Разрешите, иначе плагины не будут установлены.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Adobe Illustrator plugin installer</source>
        <translation>Установка плагина для Adobe Illustrator</translation>
    </message>
    <message>
        <source>Before we start</source>
        <translation>Прежде чем начать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>In order to be used with Adobe Illustrator, Quorvel needs to install its plugin there. Once done, you can sync dielines with Illustrator right from Quorvel.</source>
        <translation>Чтобы работать с Adobe Illustrator, Quorvel должен установить в него свой плагин. После этого развёртки можно синхронизировать с Illustrator прямо из Quorvel.</translation>
    </message>
    <message>
        <source>Installation failed</source>
        <translation>Установка не удалась</translation>
    </message>
    <message>
        <source>Make sure you completely quit Illustrator first, as otherwise the installation will fail.</source>
        <translation>Сначала полностью закройте Illustrator, иначе установка не удастся.</translation>
    </message>
    <message>
        <source>Manual Installation</source>
        <translation>Установить вручную</translation>
    </message>
    <message>
        <source>No Adobe Illustrator installations found. Please make sure you have Adobe Illustrator installed.</source>
        <translation>Установленные копии Adobe Illustrator не найдены. Убедитесь, что Adobe Illustrator установлен.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Please contact the developers.</source>
        <translation>Обратитесь к разработчикам.</translation>
    </message>
    <message>
        <source>Please have a look at the &quot;ReadMe&quot; file there and follow the installation instructions in that file.</source>
        <translation>Откройте там файл «ReadMe» и следуйте инструкциям по установке из него.</translation>
    </message>
    <message>
        <source>Plugins installation updated</source>
        <translation>Установка плагинов обновлена</translation>
    </message>
    <message>
        <source>Quorvel is about to open a folder</source>
        <translation>Quorvel сейчас откроет папку</translation>
    </message>
    <message>
        <source>Select the Illustrator(s) you want to use below and click &lt;b&gt;Update Installation&lt;/b&gt; to continue.</source>
        <translation>Выберите ниже копии Illustrator, с которыми хотите работать, и нажмите &lt;b&gt;Обновить установку&lt;/b&gt;, чтобы продолжить.</translation>
    </message>
    <message>
        <source>The folder of the manual installation could not be opened. Its path:</source>
        <translation>Не удалось открыть папку ручной установки. Её путь:</translation>
    </message>
    <message>
        <source>Unable to install plugins.</source>
        <translation>Не удалось установить плагины.</translation>
    </message>
    <message>
        <source>Update Installation</source>
        <translation>Обновить установку</translation>
    </message>
</context>
<context>
    <name>Left Panel</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Обзор...</translation>
    </message>
    <message>
        <source>Connect to Illustrator</source>
        <translation>Подключить к Illustrator</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Новый</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Открыть проект</translation>
    </message>
    <message>
        <source>Recent Projects</source>
        <translation>Недавние проекты</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Tutorials</source>
        <translation>Уроки</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
    <message>
        <source>no recent projects</source>
        <translation>нет недавних проектов</translation>
    </message>
</context>
<context>
    <name>Main Menu</name>
    <message>
        <source>About...</source>
        <translation>О программе...</translation>
    </message>
    <message>
        <source>Camera Panel</source>
        <translation>Панель камеры</translation>
    </message>
    <message>
        <source>Check For Updates...</source>
        <translation>Проверить обновления...</translation>
    </message>
    <message>
        <source>Clone</source>
        <translation>Клонировать</translation>
    </message>
    <message>
        <source>Connect to Illustrator...</source>
        <translation>Подключить к Illustrator...</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Dielines Panel</source>
        <translation>Панель развёрток</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Export Animated Model...</source>
        <translation>Экспорт анимированной модели...</translation>
    </message>
    <message>
        <source>Export Panel</source>
        <translation>Панель экспорта</translation>
    </message>
    <message>
        <source>Export Static Scene...</source>
        <translation>Экспорт статичной сцены...</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>File Panel</source>
        <translation>Панель файлов</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>New Scene</source>
        <translation>Новая сцена</translation>
    </message>
    <message>
        <source>No Recent Projects</source>
        <translation>Нет недавних проектов</translation>
    </message>
    <message>
        <source>Open Recent</source>
        <translation>Недавние проекты</translation>
    </message>
    <message>
        <source>Open Side Images Folder...</source>
        <translation>Открыть папку изображений сторон...</translation>
    </message>
    <message>
        <source>Open system folder...</source>
        <translation>Открыть системную папку...</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Открыть...</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Quick Start Guide...</source>
        <translation>Краткое руководство...</translation>
    </message>
    <message>
        <source>Receive Dieline...</source>
        <translation>Получить развёртку...</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>Render Scene...</source>
        <translation>Визуализировать сцену...</translation>
    </message>
    <message>
        <source>Rendering Quality</source>
        <translation>Качество отображения</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Вращение</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Сохранить...</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>Сцена</translation>
    </message>
    <message>
        <source>Scene Panel</source>
        <translation>Панель сцены</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Выделение</translation>
    </message>
    <message>
        <source>Send Dieline...</source>
        <translation>Отправить развёртку...</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>Toggle Edge Lines</source>
        <translation>Переключить линии рёбер</translation>
    </message>
    <message>
        <source>Toggle X-Ray View</source>
        <translation>Переключить рентгеновский вид</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Перемещение</translation>
    </message>
    <message>
        <source>Tutorials</source>
        <translation>Обучающие материалы</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>Visit Website</source>
        <translation>Посетить сайт</translation>
    </message>
    <message>
        <source>Zoom to Fit</source>
        <translation>Показать всё</translation>
    </message>
</context>
<context>
    <name>Main Window</name>
    <message>
        <source>
Error description:
%1
</source>
        <translation>
Описание ошибки:
%1
</translation>
    </message>
    <message>
        <source> with attached log files.</source>
        <translation>, приложив файлы журнала.</translation>
    </message>
    <message>
        <source>%1 clone #%2</source>
        <translation>%1 копия №%2</translation>
    </message>
    <message>
        <source>A fatal error has occurred, please, report it to</source>
        <translation>Произошла критическая ошибка, пожалуйста, сообщите о ней по адресу</translation>
    </message>
    <message>
        <source>An image may have at most %1 pixels (such as 16384 x 8192). The images stay in the project as they are; replace them with smaller ones to see them.</source>
        <translation>Изображение может содержать не более %1 пикселей (например, 16384 x 8192). Изображения остаются в проекте без изменений; замените их меньшими, чтобы увидеть.</translation>
    </message>
    <message>
        <source>Another instance of Quorvel is running but not responding.</source>
        <translation>Другой экземпляр Quorvel запущен, но не отвечает.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>Failed to open file &apos;%1&apos;: %2</source>
        <translation>Не удалось открыть файл «%1»: %2</translation>
    </message>
    <message>
        <source>Language Changed</source>
        <translation>Язык изменён</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Open Quorvel Project</source>
        <translation>Открыть проект Quorvel</translation>
    </message>
    <message>
        <source>Please close it first.</source>
        <translation>Сначала закройте его.</translation>
    </message>
    <message>
        <source>Please restart Quorvel to activate the new language</source>
        <translation>Перезапустите Quorvel, чтобы включить новый язык</translation>
    </message>
    <message>
        <source>Project &apos;%1&apos; has been changed.</source>
        <translation>Проект «%1» был изменён.</translation>
    </message>
    <message>
        <source>Quorvel Project</source>
        <translation>Проект Quorvel</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save Quorvel Project</source>
        <translation>Сохранить проект Quorvel</translation>
    </message>
    <message>
        <source>Some images of &apos;%1&apos; are too large to be shown</source>
        <translation>Некоторые изображения «%1» слишком велики для показа</translation>
    </message>
    <message>
        <source>Sorry for the inconvenience.</source>
        <translation>Приносим извинения за неудобства.</translation>
    </message>
    <message>
        <source>The folder of the logs could not be opened. Its path:</source>
        <translation>Не удалось открыть папку журналов. Её путь:</translation>
    </message>
    <message>
        <source>The project was not saved.</source>
        <translation>Проект не сохранён.</translation>
    </message>
    <message>
        <source>The side images folder could not be opened. Its path:</source>
        <translation>Не удалось открыть папку изображений сторон. Её путь:</translation>
    </message>
    <message>
        <source>The system folder could not be opened. Its path:</source>
        <translation>Не удалось открыть системную папку. Её путь:</translation>
    </message>
    <message>
        <source>The tutorials page could not be opened. Its address:</source>
        <translation>Не удалось открыть страницу уроков. Её адрес:</translation>
    </message>
    <message>
        <source>The website could not be opened. Its address:</source>
        <translation>Не удалось открыть сайт. Его адрес:</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Без названия</translation>
    </message>
    <message>
        <source>We have opened system folder with logs for you.</source>
        <translation>Мы открыли для вас системную папку с журналами.</translation>
    </message>
    <message>
        <source>Would you like to save the changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>its content cannot be read: %1</source>
        <translation>его содержимое не читается: %1</translation>
    </message>
</context>
<context>
    <name>Paper</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Clone</source>
        <translation>Дублировать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Flute direction</source>
        <translation>Направление гофры</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <comment>Flute</comment>
        <translation>Горизонтально</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Off</source>
        <comment>Flute</comment>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Paper Types Editor</source>
        <translation>Редактор типов бумаги</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>Side Texture</source>
        <translation>Текстура торца</translation>
    </message>
    <message>
        <source>Side tint</source>
        <translation>Оттенок торца</translation>
    </message>
    <message>
        <source>The paper types have unsaved changes. Quit and lose them?</source>
        <translation>В типах бумаги есть несохранённые изменения. Выйти и потерять их?</translation>
    </message>
    <message>
        <source>The paper types were not saved.</source>
        <translation>Типы бумаги не сохранены.</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Толщина</translation>
    </message>
    <message>
        <source>Vertical</source>
        <comment>Flute</comment>
        <translation>Вертикально</translation>
    </message>
    <message>
        <source>add</source>
        <translation>добавить</translation>
    </message>
    <message>
        <source>clone</source>
        <translation>копия</translation>
    </message>
    <message>
        <source>del</source>
        <translation>удалить</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>сброс</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Create dieline from a 3rd party application, online generator or file source [%1]</source>
        <translation>Создать развёртку из другого приложения, онлайн-генератора или файла [%1]</translation>
    </message>
    <message>
        <source>Rotation [%1]</source>
        <translation>Вращение [%1]</translation>
    </message>
    <message>
        <source>Selection [%1]</source>
        <translation>Выделение [%1]</translation>
    </message>
    <message>
        <source>Send dieline to a 3rd party application or file [%1]</source>
        <translation>Отправить развёртку в другое приложение или файл [%1]</translation>
    </message>
    <message>
        <source>Translation [%1]</source>
        <translation>Перемещение [%1]</translation>
    </message>
    <message>
        <source>Update dieline from a 3rd party application, online generator or file source [%1]</source>
        <translation>Обновить развёртку из другого приложения, онлайн-генератора или файла [%1]</translation>
    </message>
    <message>
        <source>Zoom to Fit [%1]</source>
        <translation>Показать всё [%1]</translation>
    </message>
</context>
<context>
    <name>Problems</name>
    <message>
        <source>Almost horizontal</source>
        <translation>Почти горизонтальная линия</translation>
    </message>
    <message>
        <source>Almost vertical</source>
        <translation>Почти вертикальная линия</translation>
    </message>
    <message>
        <source>Although Quorvel tolerates misaligned paths to some extent, it is recommended to join the dieline elements properly to avoid ambiguity and possible folding errors.</source>
        <translation>Хотя Quorvel до некоторой степени допускает несостыкованные контуры, элементы развёртки рекомендуется соединять точно, чтобы избежать неоднозначности и возможных ошибок сгибания.</translation>
    </message>
    <message>
        <source>Broken shape</source>
        <translation>Нарушенная форма</translation>
    </message>
    <message>
        <source>Can&apos;t find main outline</source>
        <translation>Не удаётся найти основной контур</translation>
    </message>
    <message>
        <source>Consider either combining these points or move them apart to avoid further errors.</source>
        <translation>Объедините эти точки или разнесите их, чтобы избежать дальнейших ошибок.</translation>
    </message>
    <message>
        <source>Crease line in main outline</source>
        <translation>Линия сгиба в основном контуре</translation>
    </message>
    <message>
        <source>Crease line is not straight</source>
        <translation>Линия сгиба не прямая</translation>
    </message>
    <message>
        <source>Crease line issue</source>
        <translation>Проблема с линией сгиба</translation>
    </message>
    <message>
        <source>Crease lines between the same panels have different folding angles or animations.</source>
        <translation>Линии сгиба между одними и теми же панелями имеют разные углы сгиба или разные анимации.</translation>
    </message>
    <message>
        <source>Crease lines must be straight, this one is not and is ignored.</source>
        <translation>Линии сгиба должны быть прямыми; эта линия не прямая и не учитывается.</translation>
    </message>
    <message>
        <source>Crease lines must begin and end on cut lines. This one almost does that, but is still too far from the cut. Consider aligning the crease line, so it ends exactly on the cut, not near the cut.</source>
        <translation>Линии сгиба должны начинаться и заканчиваться на линиях реза. Эта линия почти доходит до реза, но всё же слишком далека от него. Выровняйте линию сгиба так, чтобы она заканчивалась точно на резе, а не рядом с ним.</translation>
    </message>
    <message>
        <source>Crease lines must begin and end on cut lines. This one doesn&apos;t and is ignored. Check the highlighted elements.</source>
        <translation>Линии сгиба должны начинаться и заканчиваться на линиях реза. Эта линия этому условию не отвечает и не учитывается. Проверьте выделенные элементы.</translation>
    </message>
    <message>
        <source>Dieline contains very small elements which may lead to incorrect results, consider simplifying the highlighted segments.</source>
        <translation>Развёртка содержит очень мелкие элементы, которые могут привести к неверному результату; попробуйте упростить выделенные сегменты.</translation>
    </message>
    <message>
        <source>Dieline is too complex</source>
        <translation>Развёртка слишком сложная</translation>
    </message>
    <message>
        <source>Elements are too small</source>
        <translation>Слишком мелкие элементы</translation>
    </message>
    <message>
        <source>Geometry elements on both sides of this crease line belong to the same plane, but are forced to have an angle between them. There must be another path between these geometry elements around this crease line.</source>
        <translation>Элементы геометрии по обе стороны этой линии сгиба лежат в одной плоскости, но между ними задан угол. Вокруг этой линии сгиба между этими элементами должен проходить ещё один контур.</translation>
    </message>
    <message>
        <source>Hanging element</source>
        <translation>Висящий элемент</translation>
    </message>
    <message>
        <source>Hanging element fixed</source>
        <translation>Висящий элемент исправлен</translation>
    </message>
    <message>
        <source>Here is the main outline that Quorvel detected.</source>
        <translation>Это основной контур, который нашёл Quorvel.</translation>
    </message>
    <message>
        <source>Impossible crease line</source>
        <translation>Невозможная линия сгиба</translation>
    </message>
    <message>
        <source>Impossible shape</source>
        <translation>Невозможная форма</translation>
    </message>
    <message>
        <source>Inconsistent crease lines</source>
        <translation>Несогласованные линии сгиба</translation>
    </message>
    <message>
        <source>Intersecting holes</source>
        <translation>Пересекающиеся отверстия</translation>
    </message>
    <message>
        <source>Invalid anchor</source>
        <translation>Неверный якорь</translation>
    </message>
    <message>
        <source>Invalid crease line</source>
        <translation>Неверная линия сгиба</translation>
    </message>
    <message>
        <source>Layout is empty</source>
        <translation>Макет пуст</translation>
    </message>
    <message>
        <source>Main outline</source>
        <translation>Основной контур</translation>
    </message>
    <message>
        <source>Maximum triangles count is reached. Please report this to developers.</source>
        <translation>Достигнуто максимальное число треугольников. Сообщите об этом разработчикам.</translation>
    </message>
    <message>
        <source>Misaligned elements</source>
        <translation>Несостыкованные элементы</translation>
    </message>
    <message>
        <source>Multiple anchors</source>
        <translation>Несколько якорей</translation>
    </message>
    <message>
        <source>Multiple anchors defined. Only one will be used. Consider using anchor rotation options if you need to properly position the shape.</source>
        <translation>Задано несколько якорей. Будет использован только один. Чтобы правильно расположить форму, воспользуйтесь параметрами поворота якоря.</translation>
    </message>
    <message>
        <source>Nested element</source>
        <translation>Вложенный элемент</translation>
    </message>
    <message>
        <source>No crease lines found</source>
        <translation>Линии сгиба не найдены</translation>
    </message>
    <message>
        <source>No suitable starting point. Quorvel needs a closed path making the outer edge of the dieline.</source>
        <translation>Нет подходящей начальной точки. Quorvel нужен замкнутый контур, образующий внешний край развёртки.</translation>
    </message>
    <message>
        <source>Outside hole or cut</source>
        <translation>Отверстие или рез снаружи</translation>
    </message>
    <message>
        <source>Overlapping elements</source>
        <translation>Наложенные элементы</translation>
    </message>
    <message>
        <source>Path is not closed</source>
        <translation>Контур не замкнут</translation>
    </message>
    <message>
        <source>Please contact support with this dieline. Meanwhile consider using other folding engines.</source>
        <translation>Пожалуйста, отправьте эту развёртку в службу поддержки. А пока попробуйте другие движки сгибания.</translation>
    </message>
    <message>
        <source>Quorvel can&apos;t find cut lines in the dieline.</source>
        <translation>Quorvel не находит в развёртке линий реза.</translation>
    </message>
    <message>
        <source>Quorvel can&apos;t meet the ends of the path. Check the highlighted points and make sure there is no gaps there.</source>
        <translation>Quorvel не может соединить концы контура. Проверьте выделенные точки и убедитесь, что в них нет разрывов.</translation>
    </message>
    <message>
        <source>Separate element</source>
        <translation>Отдельный элемент</translation>
    </message>
    <message>
        <source>Something goes very wrong here. Please use a newer folding engine.</source>
        <translation>Здесь что-то пошло совсем не так. Используйте более новый движок сгибания.</translation>
    </message>
    <message>
        <source>The anchor is outside of the dieline or inside a hole. Consider moving the anchor inside the dieline.</source>
        <translation>Якорь находится вне развёртки или внутри отверстия. Переместите якорь внутрь развёртки.</translation>
    </message>
    <message>
        <source>The crease line looks like it is horizontal, but it also has a small vertical offset. Consider making it perfectly horizontal to avoid folding issues.</source>
        <translation>Линия сгиба выглядит горизонтальной, но имеет небольшое смещение по вертикали. Сделайте её строго горизонтальной, чтобы избежать проблем при сгибании.</translation>
    </message>
    <message>
        <source>The crease line looks like it is vertical, but it also has a small horizontal offset. Consider making it perfectly vertical to avoid folding issues.</source>
        <translation>Линия сгиба выглядит вертикальной, но имеет небольшое смещение по горизонтали. Сделайте её строго вертикальной, чтобы избежать проблем при сгибании.</translation>
    </message>
    <message>
        <source>The dieline contains no crease lines. Ignore this if you make a flat shape, otherwise consider properly defining creases with dashed lines.</source>
        <translation>В развёртке нет линий сгиба. Если вы делаете плоскую форму, не обращайте на это внимания; иначе задайте линии сгиба пунктиром.</translation>
    </message>
    <message>
        <source>The dieline has too many curve pieces, crease lines or crossing lines to fold. Simplify it or split it into several dielines.</source>
        <translation>В развёртке слишком много участков кривых, линий сгиба или пересечений линий, чтобы её сложить. Упростите её или разделите на несколько развёрток.</translation>
    </message>
    <message>
        <source>The hanging edge was adjusted to meet another edge. A hanging vertex was moved onto the other edge. Consider fixing the dieline, so the edges intersect there.</source>
        <translation>Висящее ребро подогнано к другому ребру: висящая вершина перенесена на другое ребро. Исправьте развёртку, чтобы рёбра пересекались в этом месте.</translation>
    </message>
    <message>
        <source>The hanging edge was extended to meet another edge. A vertex was added at their intersection. Consider fixing the dieline, so the edges intersect there.</source>
        <translation>Висящее ребро продлено до другого ребра: в точке их пересечения добавлена вершина. Исправьте развёртку, чтобы рёбра пересекались в этом месте.</translation>
    </message>
    <message>
        <source>The main outline cannot contain crease lines as there&apos;s nothing to fold on the other side of it.</source>
        <translation>Основной контур не может содержать линий сгиба: по другую сторону от него нечего сгибать.</translation>
    </message>
    <message>
        <source>The path goes inside a hole. This is most likely an error.</source>
        <translation>Контур заходит внутрь отверстия. Скорее всего, это ошибка.</translation>
    </message>
    <message>
        <source>The points are too close</source>
        <translation>Точки расположены слишком близко</translation>
    </message>
    <message>
        <source>The shape is broken after folding. The highlighted elements are not aligned anymore.</source>
        <translation>После сгибания форма нарушена: выделенные элементы больше не совмещены.</translation>
    </message>
    <message>
        <source>There are two holes at the same place. Holes can&apos;t intersect.</source>
        <translation>В одном месте находятся два отверстия. Отверстия не могут пересекаться.</translation>
    </message>
    <message>
        <source>There are two or more paths at the same place. Check the highlighted element and remove the duplicates.</source>
        <translation>В одном месте находятся два или более контура. Проверьте выделенный элемент и удалите дубликаты.</translation>
    </message>
    <message>
        <source>There is a hole or cut that goes outside of the main outline. Use multiple dielines if you need a multi-piece shape.</source>
        <translation>Отверстие или рез выходит за пределы основного контура. Если нужна форма из нескольких частей, используйте несколько развёрток.</translation>
    </message>
    <message>
        <source>There is a nested element in the hole. This is not supported, the element will be ignored.</source>
        <translation>В отверстии есть вложенный элемент. Это не поддерживается, элемент не будет учитываться.</translation>
    </message>
    <message>
        <source>There is a path that doesn&apos;t make a loop and contains crease lines. This is likely an error, consider checking it.</source>
        <translation>Есть незамкнутый контур с линиями сгиба. Скорее всего, это ошибка, проверьте его.</translation>
    </message>
    <message>
        <source>There is a path that goes outside of the main outline. Use multiple dielines if you need a multi-piece shape.</source>
        <translation>Есть контур, выходящий за пределы основного контура. Если нужна форма из нескольких частей, используйте несколько развёрток.</translation>
    </message>
    <message>
        <source>This dieline consists of multiple pieces. Only one will be used, the rest will be ignored. Consider using multiple dielines if you need a multi-piece shape.</source>
        <translation>Эта развёртка состоит из нескольких частей. Будет использована только одна, остальные не будут учитываться. Если нужна форма из нескольких частей, используйте несколько развёрток.</translation>
    </message>
    <message>
        <source>Triangulation failed</source>
        <translation>Ошибка триангуляции</translation>
    </message>
    <message>
        <source>Unable to complete the triangulation starting from the highlighted edge. Try fixing the previous errors, it usually helps.</source>
        <translation>Не удаётся завершить триангуляцию, начиная с выделенного ребра. Попробуйте исправить предыдущие ошибки, обычно это помогает.</translation>
    </message>
    <message>
        <source>Unexpected error</source>
        <translation>Непредвиденная ошибка</translation>
    </message>
    <message>
        <source>You can&apos;t fold this shape in real life. The highlighted edge is not connected after folding.</source>
        <translation>Эту форму невозможно сложить в реальности: выделенное ребро после сгибания не соединяется.</translation>
    </message>
</context>
<context>
    <name>Rendering</name>
    <message>
        <source>Built-In Renderer</source>
        <translation>Встроенный рендерер</translation>
    </message>
    <message>
        <source>Can&apos;t save images as &apos;%1&apos;</source>
        <translation>Невозможно сохранить изображение в формате &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Click to set</source>
        <translation>Нажмите, чтобы выбрать</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Converting model to Vantrel format...</source>
        <translation>Преобразование модели в формат Vantrel...</translation>
    </message>
    <message>
        <source>Copy result to clipboard</source>
        <translation>Копировать результат в буфер обмена</translation>
    </message>
    <message>
        <source>Copying image to clipboard...</source>
        <translation>Копирование изображения в буфер обмена...</translation>
    </message>
    <message>
        <source>ERROR: %1</source>
        <translation>ОШИБКА: %1</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Ошибка: %1</translation>
    </message>
    <message>
        <source>Error: There is no 3D preview to render with: show the 3D view once, then render again</source>
        <translation>Ошибка: нет 3D-просмотра для рендеринга: откройте 3D-вид один раз и запустите рендеринг снова</translation>
    </message>
    <message>
        <source>Exporting scene...</source>
        <translation>Экспорт сцены...</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Image is empty, cannot save it</source>
        <translation>Изображение пустое, сохранить его нельзя</translation>
    </message>
    <message>
        <source>JPEG files</source>
        <translation>Файлы JPEG</translation>
    </message>
    <message>
        <source>OpenGL renderer started</source>
        <translation>Рендерер OpenGL запущен</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Вывод</translation>
    </message>
    <message>
        <source>Output file name</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>PNG files</source>
        <translation>Файлы PNG</translation>
    </message>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Passes</source>
        <translation>Проходы</translation>
    </message>
    <message>
        <source>RENDERING FINISHED, SAVING RESULTS</source>
        <translation>РЕНДЕРИНГ ЗАВЕРШЁН, СОХРАНЕНИЕ РЕЗУЛЬТАТОВ</translation>
    </message>
    <message>
        <source>Render Scene</source>
        <translation>Рендеринг сцены</translation>
    </message>
    <message>
        <source>Rendering Failed</source>
        <translation>Рендеринг не удался</translation>
    </message>
    <message>
        <source>Rendering Finished</source>
        <translation>Рендеринг завершён</translation>
    </message>
    <message>
        <source>Rendering Options</source>
        <translation>Параметры рендеринга</translation>
    </message>
    <message>
        <source>Rendering Stopped</source>
        <translation>Рендеринг остановлен</translation>
    </message>
    <message>
        <source>Rendering finished successfully</source>
        <translation>Рендеринг успешно завершён</translation>
    </message>
    <message>
        <source>Rendering log goes here...</source>
        <translation>Здесь будет журнал рендеринга...</translation>
    </message>
    <message>
        <source>Rendering passes: %1</source>
        <translation>Проходов рендеринга: %1</translation>
    </message>
    <message>
        <source>Rendering resolution: %1x%2</source>
        <translation>Разрешение рендеринга: %1x%2</translation>
    </message>
    <message>
        <source>Rendering...</source>
        <translation>Рендеринг...</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Save result to file</source>
        <translation>Сохранить результат в файл</translation>
    </message>
    <message>
        <source>Saving image to &apos;%1&apos;...</source>
        <translation>Сохранение изображения в &apos;%1&apos;...</translation>
    </message>
    <message>
        <source>Scene exported to &apos;%1&apos;</source>
        <translation>Сцена экспортирована в «%1»</translation>
    </message>
    <message>
        <source>Select Rendering Engine</source>
        <translation>Выберите движок рендеринга</translation>
    </message>
    <message>
        <source>Select output image file</source>
        <translation>Выберите файл изображения</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Начать</translation>
    </message>
    <message>
        <source>Temporary export folder: %1</source>
        <translation>Временная папка экспорта: %1</translation>
    </message>
    <message>
        <source>Terminating Vantrel process...</source>
        <translation>Завершение процесса Vantrel...</translation>
    </message>
    <message>
        <source>The image size must be from 1 to %1 pixels, not %2x%3</source>
        <translation>Размер изображения должен быть от 1 до %1 пикселей, а не %2x%3</translation>
    </message>
    <message>
        <source>The model has been converted</source>
        <translation>Модель преобразована</translation>
    </message>
    <message>
        <source>Transparent background</source>
        <translation>Прозрачный фон</translation>
    </message>
    <message>
        <source>Vantrel Renderer</source>
        <translation>Рендерер Vantrel</translation>
    </message>
    <message>
        <source>Waiting for 3D models to be processed.</source>
        <translation>Ожидание обработки 3D-моделей.</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>done</source>
        <translation>готово</translation>
    </message>
    <message>
        <source>px</source>
        <translation>пикс.</translation>
    </message>
</context>
<context>
    <name>Rendering Profiles</name>
    <message>
        <source>High</source>
        <translation>Высокое</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкое</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Среднее</translation>
    </message>
</context>
<context>
    <name>Scene</name>
    <message>
        <source>Back</source>
        <translation>Оборотная сторона</translation>
    </message>
    <message>
        <source>Change Paper Type</source>
        <translation>Смена типа бумаги</translation>
    </message>
    <message>
        <source>Clone</source>
        <translation>Клонировать</translation>
    </message>
    <message>
        <source>Crease Lines</source>
        <translation>Линии сгиба</translation>
    </message>
    <message>
        <source>Custom back layer</source>
        <translation>Свой слой оборотной стороны</translation>
    </message>
    <message>
        <source>Custom front layer</source>
        <translation>Свой слой лицевой стороны</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Diffuse tint</source>
        <translation>Оттенок цвета</translation>
    </message>
    <message>
        <source>Edit Presets...</source>
        <translation>Изменить предустановки...</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Включена</translation>
    </message>
    <message>
        <source>Foil tint</source>
        <translation>Оттенок фольги</translation>
    </message>
    <message>
        <source>Folding Animation</source>
        <translation>Анимация сгибания</translation>
    </message>
    <message>
        <source>Folding engine</source>
        <translation>Движок сгибания</translation>
    </message>
    <message>
        <source>Front</source>
        <translation>Лицевая сторона</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>High quality artwork (slow)</source>
        <translation>Графика высокого качества (медленно)</translation>
    </message>
    <message>
        <source>Illustrator-specific</source>
        <translation>Для Illustrator</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Сведения</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Длина</translation>
    </message>
    <message>
        <source>Level of details</source>
        <translation>Уровень детализации</translation>
    </message>
    <message>
        <source>Offset X</source>
        <translation>Смещение X</translation>
    </message>
    <message>
        <source>Offset Y</source>
        <translation>Смещение Y</translation>
    </message>
    <message>
        <source>Offset Z</source>
        <translation>Смещение Z</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Прочее</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Бумага</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Предустановка</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Прогресс</translation>
    </message>
    <message>
        <source>Read more...</source>
        <translation>Подробнее...</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>Rotation X</source>
        <translation>Поворот X</translation>
    </message>
    <message>
        <source>Rotation Y</source>
        <translation>Поворот Y</translation>
    </message>
    <message>
        <source>Rotation Z</source>
        <translation>Поворот Z</translation>
    </message>
    <message>
        <source>Scene</source>
        <translation>Сцена</translation>
    </message>
    <message>
        <source>Show paper presets menu</source>
        <translation>Показать меню предустановок бумаги</translation>
    </message>
    <message>
        <source>Side texture</source>
        <translation>Текстура торца</translation>
    </message>
    <message>
        <source>Side texture tint</source>
        <translation>Оттенок текстуры торца</translation>
    </message>
    <message>
        <source>The page about the folding engines could not be opened. Its address:</source>
        <translation>Не удалось открыть страницу о движках сгибания. Её адрес:</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Толщина</translation>
    </message>
    <message>
        <source>This folding engine is deprecated and kept for backward compatibility. It may not support every feature; the latest engine gives the best results.</source>
        <translation>Этот движок сгибания устарел и оставлен для обратной совместимости. Он может поддерживать не все возможности; лучшие результаты даёт последний движок.</translation>
    </message>
    <message>
        <source>Toggle</source>
        <translation>Переключить видимость</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>e.g. &apos;My Dieline Back&apos;</source>
        <translation>напр. &apos;Оборот моей развёртки&apos;</translation>
    </message>
    <message>
        <source>e.g. &apos;My Dieline&apos;</source>
        <translation>напр. &apos;Моя развёртка&apos;</translation>
    </message>
    <message>
        <source>nothing selected</source>
        <translation>ничего не выбрано</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>3D PDF Export</source>
        <translation>Экспорт в 3D PDF</translation>
    </message>
    <message>
        <source>Back anchor name</source>
        <translation>Имя метки задней стороны</translation>
    </message>
    <message>
        <source>Bottom anchor name</source>
        <translation>Имя метки дна</translation>
    </message>
    <message>
        <source>CAD</source>
        <comment>Lighting</comment>
        <translation>САПР</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Crease spot color name</source>
        <translation>Имя плашечного цвета бигов</translation>
    </message>
    <message>
        <source>Create invisible anchors</source>
        <translation>Создавать невидимые метки</translation>
    </message>
    <message>
        <source>Cube</source>
        <comment>Lighting</comment>
        <translation>Кубическое</translation>
    </message>
    <message>
        <source>Customization</source>
        <translation>Настройка имён</translation>
    </message>
    <message>
        <source>Cut spot color name</source>
        <translation>Имя плашечного цвета резов</translation>
    </message>
    <message>
        <source>Day</source>
        <comment>Lighting</comment>
        <translation>Дневное</translation>
    </message>
    <message>
        <source>Default side color tint</source>
        <translation>Оттенок торца по умолчанию</translation>
    </message>
    <message>
        <source>Default side image</source>
        <translation>Изображение торца по умолчанию</translation>
    </message>
    <message>
        <source>Default thickness</source>
        <translation>Толщина по умолчанию</translation>
    </message>
    <message>
        <source>Dieline lines thickness</source>
        <translation>Толщина линий развёртки</translation>
    </message>
    <message>
        <source>Enter full path to Vantrel or leave empty to let Quorvel find it automatically</source>
        <translation>Введите полный путь к Vantrel или оставьте поле пустым, чтобы Quorvel нашёл его сам</translation>
    </message>
    <message>
        <source>Enter path to Vantrel application</source>
        <translation>Введите путь к приложению Vantrel</translation>
    </message>
    <message>
        <source>Export texture tiling parameters</source>
        <translation>Экспортировать параметры повторения текстур</translation>
    </message>
    <message>
        <source>Export texture wrapping parameters</source>
        <translation>Экспортировать параметры обёртки текстур</translation>
    </message>
    <message>
        <source>External Renderers</source>
        <translation>Внешние визуализаторы</translation>
    </message>
    <message>
        <source>Foil spot color name</source>
        <translation>Имя плашечного цвета фольги</translation>
    </message>
    <message>
        <source>Front anchor name</source>
        <translation>Имя метки лицевой стороны</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Hard</source>
        <comment>Lighting</comment>
        <translation>Жёсткое</translation>
    </message>
    <message>
        <source>High quality artwork DPI</source>
        <translation>DPI графики высокого качества</translation>
    </message>
    <message>
        <source>High quality artwork antialiasing</source>
        <translation>Сглаживание графики высокого качества</translation>
    </message>
    <message>
        <source>Illustrator Options</source>
        <translation>Параметры Illustrator</translation>
    </message>
    <message>
        <source>Including beta versions</source>
        <translation>Включая бета-версии</translation>
    </message>
    <message>
        <source>Invert mouse wheel for zooming</source>
        <translation>Обратное колесо мыши при масштабировании</translation>
    </message>
    <message>
        <source>Lighting mode</source>
        <translation>Режим освещения</translation>
    </message>
    <message>
        <source>Low quality artwork DPI</source>
        <translation>DPI графики низкого качества</translation>
    </message>
    <message>
        <source>Low quality artwork antialiasing</source>
        <translation>Сглаживание графики низкого качества</translation>
    </message>
    <message>
        <source>Maximum artwork resolution</source>
        <translation>Максимальное разрешение графики</translation>
    </message>
    <message>
        <source>Maximum preview texture size</source>
        <translation>Максимальный размер текстуры просмотра</translation>
    </message>
    <message>
        <source>Network port number</source>
        <translation>Номер сетевого порта</translation>
    </message>
    <message>
        <source>Notify about updates</source>
        <translation>Сообщать об обновлениях</translation>
    </message>
    <message>
        <source>OBJ Export</source>
        <translation>Экспорт в OBJ</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Paper</source>
        <translation>Бумага</translation>
    </message>
    <message>
        <source>Quorvel Settings</source>
        <translation>Настройки Quorvel</translation>
    </message>
    <message>
        <source>Quorvel backside layer name</source>
        <translation>Имя слоя оборота Quorvel</translation>
    </message>
    <message>
        <source>Quorvel layer name</source>
        <translation>Имя слоя Quorvel</translation>
    </message>
    <message>
        <source>Safe mode (slower artwork fetching)</source>
        <translation>Безопасный режим (графика загружается медленнее)</translation>
    </message>
    <message>
        <source>Select preset</source>
        <translation>Выбрать заготовку</translation>
    </message>
    <message>
        <source>Show dieline editor on errors</source>
        <translation>Показывать редактор развёртки при ошибках</translation>
    </message>
    <message>
        <source>Show paper presets menu</source>
        <translation>Показать меню заготовок бумаги</translation>
    </message>
    <message>
        <source>Smooth camera movement</source>
        <translation>Плавное движение камеры</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Система</translation>
    </message>
    <message>
        <source>Textures format</source>
        <translation>Формат текстур</translation>
    </message>
    <message>
        <source>The settings have unsaved changes. Quit and lose them?</source>
        <translation>В настройках есть несохранённые изменения. Выйти и потерять их?</translation>
    </message>
    <message>
        <source>The settings were not saved.</source>
        <translation>Настройки не сохранены.</translation>
    </message>
    <message>
        <source>These are the very system parameters, change at your own risk. Erase the values to see the defaults if unsure how to revert them back.</source>
        <translation>Это системные параметры, меняйте их на свой страх и риск. Сотрите значения, чтобы увидеть значения по умолчанию, если не уверены, как их вернуть.</translation>
    </message>
    <message>
        <source>Tile large textures</source>
        <translation>Разбивать большие текстуры на части</translation>
    </message>
    <message>
        <source>Top anchor name</source>
        <translation>Имя метки крышки</translation>
    </message>
    <message>
        <source>Try turning some of these options off if the importing app is not fully aware of OBJ format.</source>
        <translation>Попробуйте выключить некоторые из этих параметров, если принимающее приложение не полностью поддерживает формат OBJ.</translation>
    </message>
    <message>
        <source>Units of measurement</source>
        <translation>Единицы измерения</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Обновления</translation>
    </message>
    <message>
        <source>Use high quality artwork for new elements</source>
        <translation>Графика высокого качества для новых элементов</translation>
    </message>
    <message>
        <source>Use overprint for generated dielines</source>
        <translation>Наложение (overprint) для созданных развёрток</translation>
    </message>
    <message>
        <source>Vantrel path</source>
        <translation>Путь к Vantrel</translation>
    </message>
    <message>
        <source>White</source>
        <comment>Lighting</comment>
        <translation>Белое</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>dpi</source>
        <translation>dpi</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>дюймы</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>points</source>
        <translation>пункты</translation>
    </message>
    <message>
        <source>pts</source>
        <translation>пт</translation>
    </message>
    <message>
        <source>px</source>
        <translation>пикс.</translation>
    </message>
</context>
<context>
    <name>Translation Editor</name>
    <message>
        <source>Are you sure you want to delete the translation? This cannot be undone!</source>
        <translation>Вы уверены, что хотите удалить перевод? Это действие нельзя отменить!</translation>
    </message>
    <message>
        <source>Can&apos;t clone &quot;%1&quot;: no such translation found!</source>
        <translation>Невозможно клонировать «%1»: такой перевод не найден!</translation>
    </message>
    <message>
        <source>Can&apos;t delete embedded translation</source>
        <translation>Невозможно удалить встроенный перевод</translation>
    </message>
    <message>
        <source>Can&apos;t get the path of embedded translation</source>
        <translation>Невозможно получить путь встроенного перевода</translation>
    </message>
    <message>
        <source>Can&apos;t merge into embedded translation</source>
        <translation>Невозможно объединить со встроенным переводом</translation>
    </message>
    <message>
        <source>Can&apos;t rename &quot;%1&quot;: it is an embedded translation</source>
        <translation>Невозможно переименовать «%1»: это встроенный перевод</translation>
    </message>
    <message>
        <source>Can&apos;t rename &quot;%1&quot;: no such translation found!</source>
        <translation>Невозможно переименовать «%1»: такой перевод не найден!</translation>
    </message>
    <message>
        <source>Can&apos;t save embedded translation, please report this to support.</source>
        <translation>Невозможно сохранить встроенный перевод, пожалуйста, сообщите об этом в службу поддержки.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Clone</source>
        <translation>Клонировать</translation>
    </message>
    <message>
        <source>Clone Translation</source>
        <translation>Клонирование перевода</translation>
    </message>
    <message>
        <source>Clone...</source>
        <translation>Клонировать...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Closing translation &quot;%1&quot;</source>
        <translation>Закрытие перевода «%1»</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Комментарии</translation>
    </message>
    <message>
        <source>Community Translations</source>
        <translation>Переводы сообщества</translation>
    </message>
    <message>
        <source>Context</source>
        <translation>Контекст</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Deleting translation &quot;%1&quot;</source>
        <translation>Удаление перевода «%1»</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Изменить</translation>
    </message>
    <message>
        <source>Edit Translations...</source>
        <translation>Изменить переводы...</translation>
    </message>
    <message>
        <source>Enter a name for the translation.</source>
        <translation>Введите название перевода.</translation>
    </message>
    <message>
        <source>Enter the cloned translation name and click &quot;Clone&quot;</source>
        <translation>Введите название клона перевода и нажмите «Клонировать»</translation>
    </message>
    <message>
        <source>Enter the new translation name and click &quot;Rename&quot;</source>
        <translation>Введите новое название перевода и нажмите «Переименовать»</translation>
    </message>
    <message>
        <source>Error cloning translation</source>
        <translation>Ошибка клонирования перевода</translation>
    </message>
    <message>
        <source>Error deleting translation</source>
        <translation>Ошибка удаления перевода</translation>
    </message>
    <message>
        <source>Error merging translation</source>
        <translation>Ошибка объединения перевода</translation>
    </message>
    <message>
        <source>Error opening translations</source>
        <translation>Ошибка открытия переводов</translation>
    </message>
    <message>
        <source>Error renaming translation</source>
        <translation>Ошибка переименования перевода</translation>
    </message>
    <message>
        <source>Error revealing translation</source>
        <translation>Ошибка показа перевода</translation>
    </message>
    <message>
        <source>Error saving translation</source>
        <translation>Ошибка сохранения перевода</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>Файловый менеджер</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фильтр</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Hide translated</source>
        <translation>Скрыть переведённые</translation>
    </message>
    <message>
        <source>Load Translation File</source>
        <translation>Загрузка файла перевода</translation>
    </message>
    <message>
        <source>Merge...</source>
        <translation>Объединить...</translation>
    </message>
    <message>
        <source>Name &quot;%1&quot; is already used, try choosing a different one.</source>
        <translation>Название «%1» уже используется, выберите другое.</translation>
    </message>
    <message>
        <source>No community translations</source>
        <translation>Нет переводов сообщества</translation>
    </message>
    <message>
        <source>No user translations</source>
        <translation>Нет пользовательских переводов</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>Rename Translation</source>
        <translation>Переименование перевода</translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation>Переименовать...</translation>
    </message>
    <message>
        <source>Reveal in %1</source>
        <translation>Показать в программе «%1»</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Исходный текст</translation>
    </message>
    <message>
        <source>The folder of the translation could not be opened. Its path:</source>
        <translation>Не удалось открыть папку перевода. Её путь:</translation>
    </message>
    <message>
        <source>The help page could not be opened. Its address:</source>
        <translation>Не удалось открыть страницу справки. Её адрес:</translation>
    </message>
    <message>
        <source>The translation has unsaved changes. Close it and lose them?</source>
        <translation>В переводе есть несохранённые изменения. Закрыть его и потерять их?</translation>
    </message>
    <message>
        <source>The translation has unsaved changes. Quit and lose them?</source>
        <translation>В переводе есть несохранённые изменения. Выйти и потерять их?</translation>
    </message>
    <message>
        <source>The translation is not ready to be merged, please report this to support.</source>
        <translation>Перевод не готов к объединению, пожалуйста, сообщите об этом в службу поддержки.</translation>
    </message>
    <message>
        <source>The translation is not ready to be saved, please report this to support.</source>
        <translation>Перевод не готов к сохранению, пожалуйста, сообщите об этом в службу поддержки.</translation>
    </message>
    <message>
        <source>This is an embedded translation and it cannot be edited. However, you can clone it and change the clone instead.

Give the new translation a name and click &quot;Clone&quot; to start.</source>
        <translation>Это встроенный перевод, и его нельзя изменить. Однако вы можете клонировать его и изменять клон.

Дайте новому переводу название и нажмите «Клонировать», чтобы начать.</translation>
    </message>
    <message>
        <source>This translation is valid</source>
        <translation>Этот перевод готов</translation>
    </message>
    <message>
        <source>Translalation Files</source>
        <translation>Файлы переводов</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Перевод</translation>
    </message>
    <message>
        <source>Unable to delete translation at &quot;%1&quot;</source>
        <translation>Невозможно удалить перевод в «%1»</translation>
    </message>
    <message>
        <source>User Translations</source>
        <translation>Пользовательские переводы</translation>
    </message>
    <message>
        <source>Valid</source>
        <translation>Готов</translation>
    </message>
    <message>
        <source>embedded</source>
        <translation>встроенный</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>in</source>
        <translation>дюйм</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>multi_unit&lt;&gt; can not be parsed from string %1</source>
        <translation>Не удаётся прочитать длину из текста %1</translation>
    </message>
    <message>
        <source>multi_unit&lt;&gt; with &apos;exclusive&apos; mode can not have more than one value, got %1</source>
        <translation>Длина может иметь только одно значение, а получено %1</translation>
    </message>
    <message>
        <source>pt</source>
        <translation>пт</translation>
    </message>
</context>
<context>
    <name>Updates</name>
    <message>
        <source>%1 %2 is available</source>
        <translation>Доступна версия %1 %2</translation>
    </message>
    <message>
        <source>%1 (beta)</source>
        <translation>%1 (бета)</translation>
    </message>
    <message>
        <source>%1 failed to check for updates.
Try again later or see the log for more information:
%2</source>
        <translation>%1 не удалось проверить обновления.
Попробуйте позже или посмотрите журнал, чтобы узнать подробности:
%2</translation>
    </message>
    <message>
        <source>%1 failed to check for updates.
Try again later.</source>
        <translation>%1 не удалось проверить обновления.
Попробуйте позже.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Checking for Updates</source>
        <translation>Проверка обновлений</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Congratulations!</source>
        <translation>Поздравляем!</translation>
    </message>
    <message>
        <source>Error Checking Updates</source>
        <translation>Ошибка проверки обновлений</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Позже</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Please wait while we check for a newer version</source>
        <translation>Подождите, идёт поиск новой версии</translation>
    </message>
    <message>
        <source>The page of the new version could not be opened. Its address:</source>
        <translation>Не удалось открыть страницу новой версии. Её адрес:</translation>
    </message>
    <message>
        <source>Update Found</source>
        <translation>Найдено обновление</translation>
    </message>
    <message>
        <source>Would you like to see details of this version?</source>
        <translation>Хотите посмотреть описание этой версии?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>You Are Up To Date</source>
        <translation>Установлена последняя версия</translation>
    </message>
    <message>
        <source>You&apos;re using the latest version of %1</source>
        <translation>Вы используете последнюю версию %1</translation>
    </message>
    <message>
        <source>Your version is %2</source>
        <translation>Ваша версия: %2</translation>
    </message>
</context>
<context>
    <name>Welcome</name>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Click the bottom button to select the dieline source. Quorvel will pull the dieline and make or update the currently selected element. Quorvel remembers the last source you used and don&apos;t ask you again. Right click the button to change the source.</source>
        <translation>Нажмите нижнюю кнопку, чтобы выбрать источник развёртки. Quorvel получит развёртку и создаст или обновит выбранный элемент. Quorvel запоминает последний источник и больше не спрашивает. Чтобы сменить источник, нажмите кнопку правой кнопкой мыши.</translation>
    </message>
    <message>
        <source>Click the top button to send the currently selected dieline to Adobe Illustrator or export it to SVG file (file package) for further editing. You can then load the updated dieline back using the &lt;b&gt;Receive&lt;/b&gt; button below.</source>
        <translation>Нажмите верхнюю кнопку, чтобы отправить выбранную развёртку в Adobe Illustrator или экспортировать её в файл SVG (пакет файлов) для дальнейшей правки. Затем загрузите изменённую развёртку обратно кнопкой &lt;b&gt;Получить&lt;/b&gt; ниже.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Export Panel</source>
        <translation>Панель экспорта</translation>
    </message>
    <message>
        <source>Good luck :)</source>
        <translation>Удачи :)</translation>
    </message>
    <message>
        <source>Great, you are now ready to start using Quorvel!</source>
        <translation>Отлично, теперь вы готовы работать с Quorvel!</translation>
    </message>
    <message>
        <source>Left Panel</source>
        <translation>Левая панель</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <source>Now click the &lt;b&gt;Next&lt;/b&gt; button at the bottom right corner to start.</source>
        <translation>Теперь нажмите кнопку &lt;b&gt;Далее&lt;/b&gt; в правом нижнем углу, чтобы начать.</translation>
    </message>
    <message>
        <source>Once the scene is ready, use &lt;b&gt;Export Panel&lt;/b&gt; to export the scene into a 3D model or render it as a 2D image. Quorvel supports multiple export formats and various rendering options.</source>
        <translation>Когда сцена готова, используйте &lt;b&gt;Панель экспорта&lt;/b&gt;, чтобы экспортировать сцену в 3D-модель или отрисовать её как 2D-изображение. Quorvel поддерживает несколько форматов экспорта и разные параметры отрисовки.</translation>
    </message>
    <message>
        <source>Quorvel Window Layout</source>
        <translation>Устройство окна Quorvel</translation>
    </message>
    <message>
        <source>Quorvel lets you fold flat dielines up into 3D objects. You load a dieline, get it folded, then export or render it. Simple.</source>
        <translation>Quorvel складывает плоские развёртки в объёмные предметы. Загрузите развёртку, получите её сложенной, затем экспортируйте или отрисуйте. Просто.</translation>
    </message>
    <message>
        <source>Receiving Dielines</source>
        <translation>Получение развёрток</translation>
    </message>
    <message>
        <source>Scene Panel</source>
        <translation>Панель сцены</translation>
    </message>
    <message>
        <source>Send/Receive Buttons</source>
        <translation>Кнопки отправки и получения</translation>
    </message>
    <message>
        <source>Sending Dielines</source>
        <translation>Отправка развёрток</translation>
    </message>
    <message>
        <source>Show this page at startup</source>
        <translation>Показывать эту страницу при запуске</translation>
    </message>
    <message>
        <source>Start with a sample &lt;b&gt;Pizza Box&lt;/b&gt; dieline by adding it with the &lt;b&gt;Receive&lt;/b&gt; button, then send it to your vector editor, edit there and load back.</source>
        <translation>Начните с образца развёртки &lt;b&gt;Коробка для пиццы&lt;/b&gt;: добавьте её кнопкой &lt;b&gt;Получить&lt;/b&gt;, затем отправьте в векторный редактор, измените там и загрузите обратно.</translation>
    </message>
    <message>
        <source>That&apos;s All!</source>
        <translation>Вот и всё!</translation>
    </message>
    <message>
        <source>There are properties panels at the left, scene preview in the middle and dieline import/export buttons at the bottom right of the Quorvel window. You can rotate and zoom the scene with your mouse.</source>
        <translation>Слева в окне Quorvel находятся панели свойств, в середине — просмотр сцены, а справа внизу — кнопки импорта и экспорта развёрток. Сцену можно вращать и масштабировать мышью.</translation>
    </message>
    <message>
        <source>These buttons let you import (receive) and export (send) dielines to various destinations. This includes Adobe Illustrator, Online Generator, SVG files etc. The buttons work with the currently selected dieline.</source>
        <translation>Эти кнопки импортируют (получают) и экспортируют (отправляют) развёртки в разные места: Adobe Illustrator, онлайн-генератор, файлы SVG и другие. Кнопки работают с выбранной развёрткой.</translation>
    </message>
    <message>
        <source>This quick start guide shows the main controls and features of Quorvel and takes just about a minute to complete. Have a look even if you used a previous version before.</source>
        <translation>Это краткое руководство показывает основные элементы управления и возможности Quorvel и займёт около минуты. Просмотрите его, даже если вы пользовались прежней версией.</translation>
    </message>
    <message>
        <source>Use links at the &lt;b&gt;Help&lt;/b&gt; menu to access tutorials and get more information about the software.</source>
        <translation>Ссылки в меню &lt;b&gt;Справка&lt;/b&gt; ведут к урокам и дополнительным сведениям о программе.</translation>
    </message>
    <message>
        <source>Welcome to Quorvel</source>
        <translation>Добро пожаловать в Quorvel</translation>
    </message>
    <message>
        <source>You can have multiple dielines in scene. Use &lt;b&gt;Scene Panel&lt;/b&gt; at the left to list the dielines, edit, hide or move them. Also, here you change the currently selected element that is used by the send/receive buttons.</source>
        <translation>В сцене может быть несколько развёрток. На &lt;b&gt;Панели сцены&lt;/b&gt; слева можно просмотреть список развёрток, изменить, скрыть или переместить их. Здесь же выбирается элемент, с которым работают кнопки отправки и получения.</translation>
    </message>
    <message>
        <source>You can switch between the properties panels using the buttons at the left. Here you can open projects, edit elements, setup camera, export and render scene, and much more.</source>
        <translation>Кнопки слева переключают панели свойств. Здесь можно открывать проекты, редактировать элементы, настраивать камеру, экспортировать и отрисовывать сцену и многое другое.</translation>
    </message>
</context>
</TS>
